// Checking a whole class: every submission in a folder, several at a time,
// with a table on the console and report.csv and report.html for keeping.
#pragma once

#include <string>
#include <vector>

#include "checker/exercise.h"
#include "checker/options.h"
#include "checker/session.h"
#include "checker/submission.h"

namespace checker {

// One entry of the folder: the command that runs it, or why there is none.
struct Entry {
  std::string name;                  // the file's or folder's name
  std::vector<std::string> command;  // empty when `problem` is set
  std::string problem_en, problem_hu;
};

// The folder's entries, by name: an executable file (with its execute bit,
// or a ".exe"); a folder with a "run" file, whose one line is the command
// (words naming files of the folder are taken as its files); a folder
// holding exactly one executable file.
std::vector<Entry> FindSubmissions(const std::string& dir);

struct SubmissionResult {
  Entry entry;
  Submission submission;
  std::string error_en, error_hu;  // why it could not be checked at all
  std::vector<CaseResult> results;
};

// Checks every entry, `jobs` at a time.
std::vector<SubmissionResult> CheckEach(const Exercise& exercise,
                                        const std::vector<Entry>& entries,
                                        const Options& options, int jobs);

// The console table: one row per submission with the cases passed.
std::string EachTable(const Exercise& exercise,
                      const std::vector<SubmissionResult>& results, Lang lang);

// report.csv: one row per submission, a column per case.
std::string EachCsv(const std::vector<SubmissionResult>& results);

// report.html: a static page that runs no script, with every failure's
// details; every byte a submission wrote shows as text.
std::string EachHtml(const Exercise& exercise,
                     const std::vector<SubmissionResult>& results, Lang lang);

}  // namespace checker
