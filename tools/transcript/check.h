// Running one case in one mode and judging the outcome.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tools/transcript/casefile.h"
#include "tools/transcript/runner.h"

namespace transcript {

// A file of the working directory as found after the run.
struct FileState {
  std::string name;
  bool exists = false;
  std::string bytes;
};

struct Verdict {
  bool passed = true;
  std::string details;  // for a failure: what went wrong, indented lines
};

// Compares a run's outcome with what the case expects. `files` holds the
// state of the case's "after" and "after-missing" files.
Verdict Judge(const Case& c, Mode mode, const RunResult& result,
              const std::vector<FileState>& files);

// Runs the case in a fresh temporary working directory that holds the
// case's files, then judges it; the directory is removed afterwards. The
// program is started through `emulator` when that is not empty.
Verdict RunCase(const Case& c, Mode mode, const std::string& bin_dir,
                std::chrono::milliseconds timeout,
                const std::vector<std::string>& emulator = {});

}  // namespace transcript
