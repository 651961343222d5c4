/*
 * The POSIX host functions: arguments and LANG come as given, the executable's folder is read from
 * /proc/self/exe, and output goes out as raw bytes.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "checker/host.h"

namespace checker {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

const char* LanguageSetting() { return std::getenv("LANG"); }

std::string ExecutableDir() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

bool SandboxPossible() { return true; }

void WriteOut(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  // Flushed at once so each case's report shows before the next run starts.
  std::fflush(stdout);
}

void WriteErr(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

}  // namespace checker
