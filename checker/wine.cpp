#include "checker/wine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tools/transcript/runner.h"

namespace checker {

namespace fs = std::filesystem;

namespace {

// The first of `names` found in PATH or in Debian's Wine folder.
std::string FindProgram(std::initializer_list<const char*> names) {
  const char* path = std::getenv("PATH");
  std::string dirs =
      std::string(path ? path : "/usr/bin:/bin") + ":/usr/lib/wine";
  for (const char* name : names) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const fs::path candidate =
          fs::path(dirs.substr(start, end - start)) / name;
      std::error_code ec;
      if (end > start && fs::is_regular_file(candidate, ec))
        return candidate.string();
      start = end + 1;
    }
  }
  return {};
}

// The checker's own prefix, under the user's cache folder.
std::string PrefixDir() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = cache && *cache ? fs::path(cache)
                  : home && *home ? fs::path(home) / ".cache"
                                  : fs::temp_directory_path();
  return (base / "kurzus-check" / "wine").string();
}

// Runs a command with no standard streams, at most for `timeout`; true
// when it ended with exit code 0. Wine's first start leaves its services
// running, which must hold no pipe of the checker's.
bool RunDetached(std::vector<std::string> words,
                 std::chrono::milliseconds timeout) {
  std::string path =
      std::string("PATH=") +
      (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  char* envp[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    ::usleep(10000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a Wine program quietly.
bool RunWine(const Wine& wine, std::vector<std::string> words,
             std::chrono::milliseconds timeout) {
  words.insert(words.begin(), wine.command.begin(), wine.command.end());
  return RunDetached(std::move(words), timeout);
}

// Runs Wine's server with the prefix and the given option. Started with
// -p, the server goes on by itself in the background, apart from every run.
bool RunServer(const Wine& wine, const char* option) {
  return RunDetached({"env", "WINEPREFIX=" + wine.prefix, wine.server, option},
                     std::chrono::minutes(1));
}

// Finds Wine; nothing when it is not installed.
std::optional<Wine> FindWine() {
  Wine wine;
  const std::string program = FindProgram({"wine64", "wine"});
  wine.server = FindProgram({"wineserver64", "wineserver"});
  if (program.empty() || wine.server.empty()) return std::nullopt;
  wine.prefix = PrefixDir();
  // The runs get only PATH from the checker's environment; Wine gets its
  // prefix, silence, and no offer to install Mono or Gecko.
  wine.command = {"env",
                  "WINEPREFIX=" + wine.prefix,
                  "WINEDEBUG=-all",
                  "WINEDLLOVERRIDES=mscoree,mshtml=",
                  "HOME=" + fs::path(wine.prefix).parent_path().string(),
                  program};
  return wine;
}

// Makes the prefix, starts the server and warms both; returns what failed,
// or nothing.
std::string WarmWine(Wine& wine) {
  std::error_code ec;
  fs::create_directories(wine.prefix, ec);
  if (ec)
    return "cannot make the Wine prefix " + wine.prefix + ": " + ec.message();
  // Fails when a server of the prefix runs already, which serves as well.
  RunServer(wine, "-p");
  using namespace std::chrono;
  if (!RunWine(wine, {"cmd", "/c", "exit"}, minutes(5)))
    return "Wine did not start a first program within 5 minutes";
  const auto before = steady_clock::now();
  if (!RunWine(wine, {"cmd", "/c", "exit"}, minutes(1)))
    return "Wine did not start a program within a minute";
  wine.start_time = duration_cast<milliseconds>(steady_clock::now() - before);
  return {};
}

WarmedWine Warm() {
  WarmedWine w;
  w.wine = FindWine();
  if (!w.wine) {
    w.error_en =
        "this is a Windows program: install Wine to check it here (on "
        "Debian: apt-get install wine)";
    w.error_hu =
        "ez Windows-program: az ellenőrzéséhez telepítse a Wine-t (Debianon: "
        "apt-get install wine)";
  } else if (std::string error = WarmWine(*w.wine); !error.empty()) {
    w.wine.reset();
    w.error_en = w.error_hu = "Wine: " + error;
  }
  return w;
}

bool warmed = false;

}  // namespace

const WarmedWine& WarmWineOnce() {
  static const WarmedWine w = [] {
    warmed = true;
    return Warm();
  }();
  return w;
}

void StopWine() {
  if (warmed && WarmWineOnce().wine) RunServer(*WarmWineOnce().wine, "-k");
}

}  // namespace checker
