// One sweep run of a program, and what is wrong with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/sweep_options.h"
#include "fuzz/sweep_seeds.h"

namespace sweep {

// Everything the sweep found wrong with one run.
struct Verdict {
  std::vector<std::string> problems;
  int exit_code = -1;
  int files_checked = 0;  // written data files checked for their format
  int read_backs = 0;     // of them, read back by a second run
  std::chrono::milliseconds time{0};  // of the run itself
};

// Runs the program once in a fresh directory `dir`, with data files and
// input drawn for run number `run` (the input is left in `input`), and
// checks how the run ended and what it did to the files.
Verdict RunOnce(const Options& options, const std::string& program,
                const Seeds& seeds, std::uint64_t run,
                const std::filesystem::path& dir, std::string& input);

}  // namespace sweep
