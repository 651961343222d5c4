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

// Where the programs are and how they are started.
struct Target {
  std::string bin_dir;
  std::string suffix;  // appended to each program name, such as ".exe"
  // The command that starts programs built for another system; empty when
  // they run here directly.
  std::vector<std::string> emulator;
};

// Runs the case in a fresh temporary working directory that holds the
// case's files, then judges it; the directory is removed afterwards.
Verdict RunCase(const Case& c, Mode mode, const Target& target,
                std::chrono::milliseconds timeout);

}  // namespace transcript
