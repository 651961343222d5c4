// The likely cause of a failing case, named for a student or a teacher.
//
// Diagnose looks at what a case expects and what the program did, and
// names the first cause that applies, in this order:
//   1. the run itself: endless output, the time limit (while the program
//      used the processor, or while it waited), a signal, a wrong exit code;
//   2. the first difference in the output: its line ends, its encoding,
//      its blanks, the layout of a number, a missing or extra line or prompt;
//   3. the data files: missing, extra, or differing (with the same causes
//      as the output looked for in the first difference).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "checker/lang.h"
#include "tools/transcript/matcher.h"
#include "tools/transcript/notation.h"

namespace checker {

// A data file: its name and content in code page 852 bytes. Expected after
// the run, no content means the file must not exist.
struct DataFile {
  std::string name;
  std::optional<std::string> bytes;
};

struct Expectation {
  int exit_code = 0;
  transcript::Pattern output;
  std::vector<DataFile> files;
  // A student's program is built elsewhere, so its run-time error reports
  // match by number and shape by default.
  transcript::MatchRules rules{.loose_reports = true};
};

// What the program did.
struct Observed {
  int exit_code = 0;       // when it exited by itself
  int signal = 0;          // when a signal ended it, else 0
  bool timed_out = false;  // stopped at the time limit
  // The processor time it used, against the time limit: when it was stopped
  // after using at least a fifth of the limit, it was busy rather than waiting.
  std::chrono::milliseconds cpu_time{0};
  std::chrono::milliseconds time_limit{0};
  bool output_capped = false;  // stopped for writing too much
  std::string output{};
  std::vector<DataFile> files{};  // those of Expectation::files that exist
};

enum class Cause {
  kNone,                 // nothing differs
  kEndlessOutput,        // stopped for writing too much
  kBusyTimeout,          // time limit, using the processor: a loop
  kWaitingTimeout,       // time limit, waiting: for input the case lacks
  kSignal,               // ended by `signal`
  kNoRuntimeError,       // exit code 0, run-time error `expected` expected
  kUnexpectedReport,     // run-time error `actual` where it should go on
  kWrongExitCode,        // exit code `actual`, `expected` expected
  kLfLineEnds,           // LF alone where CR LF is expected
  kMissingFinalLineEnd,  // the last line has no line end
  kUtf8,                 // a letter in UTF-8; `expected_text` is the letter
  kWindows1250,          // a letter in Windows-1250; likewise
  kBlanks,               // missing or extra blanks in the line
  kNumberWidth,          // field width `actual` where `expected` is expected
  kNumberDecimals,       // `actual_text` where `expected_text` is expected
  kNumberForm,           // exponent form against fixed: likewise
  kNumberPrecision,      // last digits differ: likewise
  kMissingLine,          // `expected_text` (a whole line) is missing
  kExtraLine,            // `actual_text` (a whole line) is extra
  kMissingPrompt,        // `expected_text` (part of a line) is missing
  kExtraPrompt,          // `actual_text` (part of a line) is extra
  kOutputDiffers,        // the output differs, no cause found
  kFileMissing,          // `file` should exist after the run
  kFileExtra,            // `file` should not exist after the run
  kFileDiffers,          // `file` differs, no cause found
};

// Members with a default initializer may be left out of a designated
// initializer without a warning.
struct Diagnosis {
  Cause cause = Cause::kNone;
  // The data file the cause is found in; empty for the output.
  std::string file{};
  // The line of the first difference, counted from 1.
  std::size_t line = 0;
  int expected = 0;  // exit codes, field widths
  int actual = 0;
  int signal = 0;
  std::string expected_text{};  // UTF-8: letters, numbers, lines
  std::string actual_text{};

  friend bool operator==(const Diagnosis&, const Diagnosis&) = default;
};

Diagnosis Diagnose(const Expectation& expected, const Observed& observed);

// The cause of the first difference between expected and actual bytes, or
// kOutputDiffers when none is found. `match` is the failed match of the two.
Diagnosis DiagnoseBytes(const transcript::Pattern& expected,
                        std::string_view actual,
                        const transcript::MatchResult& match);

// The cause's name for tools: "lf-line-ends", "busy-timeout" and so on.
const char* CauseName(Cause cause);

// One sentence naming the cause, in UTF-8.
std::string Describe(const Diagnosis& diagnosis, Lang lang);

}  // namespace checker
