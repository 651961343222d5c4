// An exercise's cases: found by the exercise's name in a folder of case
// files (NAME.tr), keeping the cases that run that program.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "checker/lang.h"
#include "tools/transcript/casefile.h"

namespace checker {

struct Exercise {
  std::string name;
  std::string case_file;  // the path it was read from
  std::vector<transcript::Case> cases;
};

// Why an exercise's cases could not be had, in both languages.
struct ExerciseError {
  std::string en, hu;
  const std::string& In(Lang lang) const { return lang == Lang::kHu ? hu : en; }
};

// The folders searched when none is given: next to the checker's own
// executable, "cases", "../cases" (a build tree) and
// "../../share/kurzus/cases" (an installed tree).
std::vector<std::string> DefaultCaseDirs(const std::string& executable_dir);

// Loads NAME.tr from the first of `dirs` that holds it.
std::variant<Exercise, ExerciseError> LoadExercise(
    const std::string& name, const std::vector<std::string>& dirs);

// Keeps only the cases with the given ids (all when none is given); the
// error names an id the exercise lacks, and lists the ids it has.
std::optional<ExerciseError> KeepCases(Exercise& exercise,
                                       const std::vector<std::string>& ids);

}  // namespace checker
