// Running an exercise's cases on a submission and judging each run as the
// checker does: exit code, standard output (a run-time error report matched
// by its number only) and data files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "checker/diagnose.h"
#include "checker/exercise.h"
#include "tools/transcript/check.h"
#include "tools/transcript/matcher.h"

namespace checker {

enum class Status { kPass, kFail, kNotRun };

// A file the case expects after the run, as the run left it.
struct FileResult {
  std::string name;             // code page 852 bytes
  bool expected_exists = true;  // false for a file that must not exist
  std::string expected;         // its expected bytes
  transcript::FileState actual;
  bool ok = true;
};

struct CaseResult {
  const transcript::Case* c = nullptr;
  transcript::Mode mode = transcript::Mode::kPipe;
  Status status = Status::kNotRun;
  std::string reason_en, reason_hu;  // why it was not run
  transcript::Outcome outcome;
  bool exit_ok = true;
  transcript::MatchResult output;  // how the standard output matched
  std::vector<FileResult> files;
  std::chrono::milliseconds timeout{0};  // the run's time limit
  Diagnosis diagnosis;                   // the likely cause of a failure

  const std::string& Reason(Lang lang) const {
    return lang == Lang::kHu ? reason_hu : reason_en;
  }
};

// How a submission's runs are made.
struct RunSetup {
  // The program, how it is started, its limits and time limit; the case
  // gives the rest.
  transcript::RunRequest base;
  // Called for each run once its scratch folder holds the case's files.
  transcript::PrepareRun prepare;
  // The conditions that hold ("superuser", "windows"), and why each holds,
  // in English and Hungarian.
  std::vector<std::string> conditions;
  bool terminal = false;  // also run the console cases on a terminal
  // bwrap reports a program that a signal ended as exit code 128 + the
  // signal's number; an exit code from 129 to 159 that the case does not
  // expect is then taken as that signal (no exercise ends with one).
  bool exit_codes_carry_signals = false;
};

// Judges one run of `c` in `mode` under the given time limit.
CaseResult JudgeRun(const transcript::Case& c, transcript::Mode mode,
                    transcript::Outcome outcome,
                    std::chrono::milliseconds timeout = {});

// Every case of the exercise in every mode it has: run and judged, or not
// run with the reason. `on_result` sees each result as soon as it is known.
std::vector<CaseResult> CheckExercise(
    const Exercise& exercise, const RunSetup& setup,
    const std::function<void(const CaseResult&)>& on_result = {});

struct Counts {
  int passed = 0, failed = 0, not_run = 0;
};
Counts Count(const std::vector<CaseResult>& results);

}  // namespace checker
