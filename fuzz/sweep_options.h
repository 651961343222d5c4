// The sweep's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sweep {

struct Options {
  std::filesystem::path bin_dir;
  std::filesystem::path program_list;
  std::filesystem::path work_dir;
  std::filesystem::path seed_dir;
  std::uint64_t runs = 20;
  std::uint64_t first_run = 0;
  std::uint64_t seconds = 0;
  std::uint64_t seed = 1;
  std::string only;  // one program, when given
  unsigned jobs = 1;
  std::chrono::milliseconds timeout{5000};
  bool show = false;  // print every run's input and output
};

// The options of the command line; a wrong one ends the process with its
// usage and exit code 2.
Options ParseOptions(int argc, char** argv);

// The programs to sweep: those of the program list, or the one asked for.
std::vector<std::string> ReadPrograms(const Options& options);

}  // namespace sweep
