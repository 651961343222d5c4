#include "checker/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "checker/sandbox.h"
#include "tools/common/sanitizer.h"

namespace checker {

namespace fs = std::filesystem;

namespace {

// The sanitizer build's programs reserve more address space than any
// limit allows; they run without the memory limit.
constexpr bool kMemoryLimitBinds = !tools::kAddressSanitizer;

// Whether every user may reach and read the path: each folder above it
// searchable by others, the path itself readable by others.
bool ReachableByOthers(const fs::path& path) {
  fs::path at = path;
  struct stat st {};
  if (::stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IROTH)) return false;
  for (at = at.parent_path(); !at.empty() && at != at.root_path();
       at = at.parent_path())
    if (::stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  return true;
}

// Gives the scratch folder and the case's files to the user the program
// runs as, keeping each file's permission bits.
std::string GiveScratchTo(const std::string& dir, int uid, int gid) {
  if (::chown(dir.c_str(), uid, gid) != 0)
    return "cannot give the scratch folder to the user the program runs as";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (::lchown(entry.path().c_str(), uid, gid) != 0)
      return "cannot give a case's file to the user the program runs as";
  return {};
}

// Each run's preparation: the scratch folder goes to the user the run
// drops to, and a sandboxed run gets bwrap's words before its own, with the
// scratch folder as the one it may write.
transcript::PrepareRun Prepare(int uid, int gid,
                               std::optional<SandboxLayout> sandbox) {
  return [=](transcript::RunRequest& request) -> std::string {
    if (uid >= 0)
      if (std::string error = GiveScratchTo(request.work_dir, uid, gid);
          !error.empty())
        return error;
    if (sandbox) {
      SandboxLayout layout = *sandbox;
      layout.scratch_dir = request.work_dir;
      std::vector<std::string> words = SandboxCommand(layout);
      words.push_back("--");
      request.emulator.insert(request.emulator.begin(), words.begin(),
                              words.end());
    }
    return {};
  };
}

// Whether runs are sandboxed; an error when bwrap is there but cannot
// work and the user did not say --no-sandbox.
std::variant<bool, ExerciseError> UseSandbox(const Options& options,
                                             const SandboxLayout& layout,
                                             int uid, int gid) {
  if (options.no_sandbox) return false;
  const SandboxAvailability probe = SandboxProbe(layout, nullptr, uid, gid);
  if (probe.usable) return true;
  if (!SandboxInstalled()) return false;
  return ExerciseError{
      "the sandbox (bubblewrap) cannot run here: " + probe.reason +
          "; give --no-sandbox to check without it",
      "a homokozó (bubblewrap) itt nem működik: " + probe.reason +
          "; a --no-sandbox kapcsolóval nélküle ellenőriz"};
}

std::variant<Environment, ExerciseError> WineEnvironment(Environment e,
                                                         const Options& options,
                                                         SandboxLayout layout) {
  const WarmedWine& warmed = WarmWineOnce();
  if (!warmed.wine) return ExerciseError{warmed.error_en, warmed.error_hu};
  e.wine = warmed.wine;
  // Wine's command comes before the submission's own words.
  std::vector<std::string>& words = e.setup.base.emulator;
  words.insert(words.begin(), e.wine->command.begin(), e.wine->command.end());
  e.setup.base.timeout += e.wine->start_time;
  e.setup.conditions.push_back("windows");
  // Wine refuses a prefix of another user, so it runs as the checker's own
  // user. In the sandbox the program is an ordinary user with no
  // capabilities even when that is the superuser; outside, it is not.
  layout.writable_paths.push_back(e.wine->prefix);
  auto sandboxed = UseSandbox(options, layout, -1, -1);
  if (auto* error = std::get_if<ExerciseError>(&sandboxed)) return *error;
  const bool sandbox = std::get<bool>(sandboxed);
  if (!sandbox && ::geteuid() == 0) e.setup.conditions.push_back("superuser");
  if (sandbox) {
    // Fontconfig wants a home it may write.
    for (std::string& word : words)
      if (word.starts_with("HOME=")) word = "HOME=/tmp";
    e.setup.prepare = Prepare(-1, -1, layout);
  }
  e.sandboxed = sandbox;
  e.setup.exit_codes_carry_signals = sandbox;
  return e;
}

}  // namespace

std::variant<Environment, ExerciseError> MakeEnvironment(
    const Options& options, const Submission& submission) {
  Environment e = BaseEnvironment(options, submission);
  transcript::RunRequest& base = e.setup.base;
  SandboxLayout layout;
  layout.read_only_paths = submission.paths;
  if (submission.windows) return WineEnvironment(std::move(e), options, layout);
  if (kMemoryLimitBinds) base.memory_limit = kMemoryLimit;
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const std::string& path : submission.paths)
      if (!ReachableByOthers(path))
        return ExerciseError{
            "the checker runs programs as the ordinary user 'nobody', who "
            "cannot read " +
                path +
                ": make it readable by every user, or run "
                "the checker as an ordinary user",
            "az ellenőrző a programokat a 'nobody' közönséges felhasználóként "
            "futtatja, aki nem olvashatja ezt: " +
                path +
                "; tegye minden "
                "felhasználó számára olvashatóvá, vagy futtassa az ellenőrzőt "
                "közönséges felhasználóként"};
    base.run_as_uid = base.run_as_gid = kNobody;
  }
  const int uid = root ? kNobody : -1;
  auto sandboxed = UseSandbox(options, layout, uid, uid);
  if (auto* error = std::get_if<ExerciseError>(&sandboxed)) return *error;
  e.sandboxed = std::get<bool>(sandboxed);
  e.setup.exit_codes_carry_signals = e.sandboxed;
  e.setup.prepare =
      Prepare(uid, uid, e.sandboxed ? std::optional(layout) : std::nullopt);
  return e;
}

}  // namespace checker
