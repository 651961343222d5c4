// The checker's report for a person: one line per case, the details of each
// failure, and a summary; UTF-8 text in the chosen language. Program output
// is shown as it is, never translated.
#pragma once

#include <string>
#include <vector>

#include "checker/lang.h"
#include "checker/session.h"
#include "checker/submission.h"

namespace checker {

// The case's title in the language (the English one where a Hungarian one
// is missing), with the mode when it ran on a terminal.
std::string CaseTitle(const CaseResult& r, Lang lang);

// "Checking COMMAND with the N cases of exercise NAME" ("1 case"), and a
// blank line.
std::string Heading(const Exercise& exercise, const Submission& submission,
                    Lang lang);

// "pass  TITLE", and for a failure the lines that explain it. A case that
// was not run gives its line, with the reason, only when `verbose`.
std::string CaseReport(const CaseResult& r, Lang lang, bool verbose);

// "12 of 14 cases pass", and how many were not run.
std::string Summary(const std::vector<CaseResult>& results, Lang lang,
                    bool verbose);

}  // namespace checker

namespace checker {

// What went wrong in a failed run, as short sentences: the exit, time limit
// or signal, the standard output, each data file.
std::vector<std::string> Facts(const CaseResult& r, Lang lang);

// The details of a failed run, each line starting with `indent`: the likely
// cause, what went wrong, the input given, the output around the first
// difference, expected against actual, and standard error.
std::string FailureDetails(const CaseResult& r, Lang lang,
                           const std::string& indent);

}  // namespace checker
