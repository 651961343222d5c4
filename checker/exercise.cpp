/*
 * Finds an exercise's case file by name in a list of folders, loads it, and narrows its cases.
 * LoadExercise tries the folders in order and keeps only cases whose program is the exercise's
 * name; KeepCases then filters those by id. Both report failure as an ExerciseError in English and
 * Hungarian that lists what does exist.
 */
#include "checker/exercise.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace checker {

namespace fs = std::filesystem;

namespace {

// The exercises a folder has cases for, as "a, b, c".
std::string Available(const std::vector<std::string>& dirs) {
  // A set, so a name found in several folders is listed once and the list comes out sorted; a
  // folder that cannot be read is skipped through `ec`.
  std::set<std::string> names;
  for (const std::string& dir : dirs) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".tr")
        names.insert(entry.path().stem().string());
  }
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return list;
}

// A plain name: letters, digits and '_' only, so it cannot reach outside
// the case folder.
bool PlainName(const std::string& name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

std::vector<std::string> DefaultCaseDirs(const std::string& executable_dir) {
  const fs::path here = executable_dir;
  return {(here / "cases").string(), (here / ".." / "cases").string(),
          (here / ".." / ".." / "share" / "kurzus" / "cases").string()};
}

std::variant<Exercise, ExerciseError> LoadExercise(
    const std::string& name, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    const fs::path file = fs::path(dir) / (name + ".tr");
    std::error_code ec;
    // A name that is not plain is never looked up, so it always ends in the no-cases error below.
    if (!PlainName(name) || !fs::is_regular_file(file, ec)) continue;
    Exercise e{name, file.string(), {}};
    try {
      for (transcript::Case& c : transcript::LoadCaseFile(e.case_file))
        if (c.program == name) e.cases.push_back(std::move(c));
    } catch (const transcript::CaseFileError& error) {
      // A parse error stops the search and gives the same text in both languages, even when a
      // later folder holds a readable file.
      return ExerciseError{error.what(), error.what()};
    }
    return e;
  }
  const std::string known = Available(dirs);
  return ExerciseError{"no cases for an exercise named '" + name +
                           "'; exercises with cases: " + known,
                       "nincs eset '" + name +
                           "' nevű feladathoz; a feladatok, amelyekhez " +
                           "van eset: " + known};
}

std::optional<ExerciseError> KeepCases(Exercise& exercise,
                                       const std::vector<std::string>& ids) {
  if (ids.empty()) return std::nullopt;
  std::string known;
  for (const transcript::Case& c : exercise.cases) known += "\n  " + c.id;
  // Every id is checked before any case is removed, so on an unknown id the exercise is left as it
  // was.
  for (const std::string& id : ids) {
    if (std::ranges::none_of(exercise.cases,
                             [&](const auto& c) { return c.id == id; }))
      return ExerciseError{"exercise " + exercise.name + " has no case '" + id +
                               "'; its cases:" + known,
                           "a(z) " + exercise.name + " feladatnak nincs '" +
                               id + "' azonosítójú esete; az esetei:" + known};
  }
  // Kept cases stay in file order, not the order of `ids`; a repeated id keeps its case once.
  std::erase_if(exercise.cases, [&](const transcript::Case& c) {
    return std::ranges::find(ids, c.id) == ids.end();
  });
  return std::nullopt;
}

}  // namespace checker
