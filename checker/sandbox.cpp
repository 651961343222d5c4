#include "checker/sandbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <system_error>

#include "tools/transcript/runner.h"

namespace checker {
namespace {

// The system's folders a program needs to start and run: programs,
// libraries and their loader, and /etc for the loader's cache, locales and
// the user database.
constexpr const char* kSystemDirs[] = {"usr",   "bin",   "sbin",   "lib",
                                       "lib64", "lib32", "libx32", "etc"};

void Add(std::vector<std::string>& words,
         std::initializer_list<std::string_view> more) {
  for (std::string_view word : more) words.emplace_back(word);
}

// The namespaces: all of them (network, processes, IPC, host name, user),
// the user inside an ordinary one, and no capabilities left.
void AddNamespaces(const SandboxLayout& layout,
                   std::vector<std::string>& words) {
  Add(words, {"--unshare-all", "--unshare-user"});
  if (layout.uid >= 0) Add(words, {"--uid", std::to_string(layout.uid)});
  if (layout.gid >= 0) Add(words, {"--gid", std::to_string(layout.gid)});
  Add(words, {"--cap-drop", "ALL", "--die-with-parent", "--new-session"});
}

// Each system folder that exists: a symbolic link is made again as the same
// link (on a merged /usr, /lib is "usr/lib"), a folder is bound read-only.
void AddSystemDirs(const SandboxLayout& layout,
                   std::vector<std::string>& words) {
  const std::filesystem::path root = layout.system_root;
  for (const char* name : kSystemDirs) {
    const std::string outside = (root / name).string();
    const std::string inside = std::string("/") + name;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(outside, error);
    if (std::filesystem::is_symlink(status)) {
      const auto target = std::filesystem::read_symlink(outside, error);
      if (!error) Add(words, {"--symlink", target.string(), inside});
    } else if (std::filesystem::is_directory(status)) {
      Add(words, {"--ro-bind", outside, inside});
    }
  }
}

struct Bind {
  std::string path;
  bool writable;
};

// How deep a path lies; "/a/b/" and "/a//b" as deep as "/a/b".
std::ptrdiff_t Depth(const std::string& path) {
  const std::filesystem::path normal =
      std::filesystem::path(path).lexically_normal();
  return std::distance(normal.begin(), normal.end()) -
         (normal.has_filename() ? 0 : 1);
}

// The layout's own paths, each at its own place. A folder is mounted before
// the paths inside it, so that a later mount is not hidden under an earlier
// one (a read-only script inside a writable folder stays read-only).
void AddBinds(const SandboxLayout& layout, std::vector<std::string>& words) {
  std::vector<Bind> binds;
  for (const std::string& path : layout.read_only_paths)
    binds.push_back({path, false});
  for (const std::string& path : layout.writable_paths)
    binds.push_back({path, true});
  if (!layout.scratch_dir.empty()) binds.push_back({layout.scratch_dir, true});
  std::stable_sort(binds.begin(), binds.end(),
                   [](const Bind& a, const Bind& b) {
                     return Depth(a.path) < Depth(b.path);
                   });
  for (const Bind& bind : binds)
    Add(words, {bind.writable ? "--bind" : "--ro-bind", bind.path, bind.path});
}

// The first executable `bwrap` on the search path, or nothing.
std::string FindBwrap(std::string_view dirs) {
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    std::string candidate = (dir.empty() ? "." : dir) + "/bwrap";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

// bwrap's own message without its trailing line end, or its end status.
std::string FailureReason(const transcript::RunResult& result) {
  if (!result.start_error.empty()) return result.start_error;
  std::string message = result.errors;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  if (!message.empty()) return message;
  if (result.timed_out) return "bwrap did not finish its trial run in time";
  if (result.signal != 0)
    return "bwrap ended by " + transcript::DescribeSignal(result.signal);
  return "bwrap ended with exit code " + std::to_string(result.exit_code);
}

}  // namespace

std::vector<std::string> SandboxCommand(const SandboxLayout& layout) {
  std::vector<std::string> words = {"bwrap"};
  AddNamespaces(layout, words);
  AddSystemDirs(layout, words);
  Add(words, {"--proc", "/proc", "--dev", "/dev"});
  Add(words, {"--size", std::to_string(layout.tmp_size), "--tmpfs", "/tmp"});
  AddBinds(layout, words);
  // The sandbox's own root, where bwrap made the mount points, is a file
  // system in memory: read-only, so that it holds nothing the program writes.
  Add(words, {"--remount-ro", "/"});
  for (const auto& [name, value] : layout.environment)
    Add(words, {"--setenv", name, value});
  Add(words,
      {"--chdir", layout.scratch_dir.empty() ? "/" : layout.scratch_dir});
  return words;
}

SandboxAvailability SandboxProbe(const SandboxLayout& layout,
                                 const char* search_path, int starter_uid,
                                 int starter_gid) {
  if (search_path == nullptr) search_path = std::getenv("PATH");
  const std::string bwrap = FindBwrap(search_path ? search_path : "");
  if (bwrap.empty())
    return {false,
            "bwrap (bubblewrap) is not on the search path; install it with "
            "`apt-get install bubblewrap`"};
  transcript::RunRequest request;
  request.emulator = SandboxCommand(layout);
  request.emulator.front() = bwrap;
  request.program = "true";
  request.work_dir = "/";
  request.run_as_uid = starter_uid;
  request.run_as_gid = starter_gid;
  const transcript::RunResult result = transcript::RunProgram(request);
  if (result.start_error.empty() && !result.timed_out && result.exit_code == 0)
    return {true, {}};
  return {false, FailureReason(result)};
}

bool SandboxInstalled(const char* search_path) {
  if (search_path == nullptr) search_path = std::getenv("PATH");
  return !FindBwrap(search_path ? search_path : "").empty();
}

SandboxUse DecideSandbox(const SandboxAvailability& probe, bool no_sandbox) {
  if (no_sandbox) return SandboxUse::kUnsandboxed;
  return probe.usable ? SandboxUse::kSandboxed : SandboxUse::kRefused;
}

}  // namespace checker
