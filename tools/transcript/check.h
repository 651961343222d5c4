// Running one case in one mode and judging the outcome.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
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
  // When the case was run a second time: why, indented lines as details.
  std::string retried;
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

// What a case's run left: the program's result and the state of the case's
// "after" and "after-missing" files, or why the run could not be made.
struct Outcome {
  std::string setup_error;
  RunResult result;
  std::vector<FileState> files;
};

// Called with a run's request once its working directory holds the case's
// files, just before the run; it may adjust the request or the directory.
// Returns what failed, or nothing.
using PrepareRun = std::function<std::string(RunRequest&)>;

// Runs `request` on the case in a fresh temporary working directory that
// holds the case's files; the directory is removed afterwards. The case
// gives the request's working directory, input, mode and heap limit; the
// request gives the program and how it is run.
Outcome RunInFreshDirectory(const Case& c, Mode mode, RunRequest request,
                            const PrepareRun& prepare = {});

// Runs the target's program for the case as above.
Outcome RunInFreshDirectory(const Case& c, Mode mode, const Target& target,
                            std::chrono::milliseconds timeout);

// Whether a run under an emulator looks like one the emulator never
// started: it ended with exit code 1 before writing a byte, where the case
// expects something else. (Wine, on a busy machine, now and then ends a
// process that way before the program's first instruction.)
bool LooksUnstarted(const Case& c, Mode mode, const RunResult& result);

// Runs the case as RunInFreshDirectory does, then judges it. Under an
// emulator a run that LooksUnstarted is made once more, and the second
// run is judged.
Verdict RunCase(const Case& c, Mode mode, const Target& target,
                std::chrono::milliseconds timeout);

// The number of address lines (the error address and each caller) of the
// first run-time error report in `bytes`, or -1 when there is none.
int ReportAddressLines(std::string_view bytes);

}  // namespace transcript
