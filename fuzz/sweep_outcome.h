// What the end of a program run may look like.
#pragma once

#include <string>
#include <string_view>

#include "tools/transcript/runner.h"

namespace sweep {

// Whether a program may end with this exit code: 0, 1 (a program's own
// Halt), the I/O codes a file or console operation can set (the mapped
// operating-system codes, 100 to 106, 150 to 162) and the run-time errors
// of the checks and processor faults (200 to 218).
bool IsKnownExitCode(int code);

// What is wrong with a run's end, or an empty string when nothing is: it
// must have started, ended by itself in time with a known exit code, written
// nothing to standard error (a sanitizer report, for one), and its output
// must end in a well-formed run-time error report for that code exactly
// when the code is not 0 (1 may also come from a Halt without report).
std::string CheckEnd(const transcript::RunResult& result);

// What is wrong with the run-time error report at the end of a piped
// program's output: "Runtime error N at $XXXXXXXX", the address again as
// the first backtrace line, the callers' lines, an empty line, all ending in
// CR LF. Empty when the output ends in a report of the code.
std::string CheckReport(std::string_view output, int code);

}  // namespace sweep
