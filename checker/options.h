// The checker's command line:
//   kurzus-check [OPTION...] NAME PROGRAM [ARG...]
//   kurzus-check [OPTION...] --each DIR NAME
// Options come before NAME; every word after PROGRAM is the program's own.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "checker/lang.h"

namespace checker {

struct Options {
  std::string name;                  // the exercise
  std::vector<std::string> command;  // PROGRAM and its ARGs
  std::string each_dir;              // --each: a folder of submissions
  std::chrono::milliseconds timeout{5000};
  bool terminal = false;  // also run the console cases on a terminal
  bool verbose = false;   // also list the cases not run, with the reason
  bool no_sandbox = false;
  std::optional<Lang> lang;  // --lang; else the locale decides
  std::string junit_file;
  std::string json_file;
  std::string cases_dir;  // where NAME.tr is; empty: next to the checker
  int jobs = 0;           // parallel submissions of --each; 0: the cores
  std::vector<std::string> only_cases;  // --case: these ids only
};

// What is wrong with a command line, for the usage message.
struct UsageError {
  std::string en, hu;
  const std::string& In(Lang lang) const { return lang == Lang::kHu ? hu : en; }
};

std::variant<Options, UsageError> ParseOptions(
    const std::vector<std::string>& args);

// The usage text, in the given language.
std::string Usage(Lang lang);

}  // namespace checker
