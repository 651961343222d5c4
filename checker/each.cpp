/*
 * Finds the submissions in a class folder and checks each against one exercise on several threads.
 * FindSubmissions turns each non-hidden entry, in path order, into an Entry. A folder gives its
 * run file's command or its single executable, and a file counts if it is executable. An entry
 * with a problem keeps its problem text and is never run. CheckEach hands out indices through an
 * atomic counter, and each worker writes only its own slot, so results line up with the entries.
 */
#include "checker/each.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "checker/bytes.h"
#include "checker/environment.h"
#include "checker/text_report.h"

namespace checker {

namespace fs = std::filesystem;

namespace {

// A regular file counts when its extension is .exe in any letter case, or when any of the owner,
// group or others execute bits is set.
bool IsExecutable(const fs::directory_entry& e) {
  std::error_code ec;
  if (!e.is_regular_file(ec)) return false;
  std::string ext = e.path().extension().string();
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  using fs::perms;
  const perms p = e.status(ec).permissions();
  return ext == ".exe" || (p & (perms::owner_exec | perms::group_exec |
                                perms::others_exec)) != perms::none;
}

// Names starting with a dot are skipped. Sorting by path keeps the report order the same from run
// to run.
std::vector<fs::directory_entry> Sorted(const fs::path& dir) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (!e.path().filename().string().starts_with(".")) entries.push_back(e);
  std::ranges::sort(entries, {}, [](const auto& e) { return e.path(); });
  return entries;
}

// The command of a folder's "run" file: its first line that is not empty,
// split at blanks; a word that names a file of the folder stands for it.
std::vector<std::string> RunFileCommand(const fs::path& folder) {
  // The loop skips lines made only of blanks, tabs and CR, which also covers CR LF files.
  std::ifstream in(folder / "run");
  std::string line;
  while (std::getline(in, line) &&
         line.find_first_not_of(" \t\r") == std::string::npos) {
  }
  std::istringstream words(line);
  std::vector<std::string> command;
  for (std::string word; words >> word;) {
    std::error_code ec;
    // A word naming an existing path inside the folder becomes that path: in "bash x.sh", x.sh
    // turns into the folder's path to it, while "bash" stays as written.
    command.push_back(fs::exists(folder / word, ec) ? (folder / word).string()
                                                    : word);
  }
  return command;
}

Entry FolderEntry(const fs::directory_entry& folder) {
  Entry e{folder.path().filename().string(), {}, {}, {}};
  std::error_code ec;
  // A run file wins even when the folder also holds executables. A run file without a command is a
  // problem, not a fallback.
  if (fs::is_regular_file(folder.path() / "run", ec)) {
    e.command = RunFileCommand(folder.path());
    if (e.command.empty()) {
      e.problem_en = "its run file gives no command";
      e.problem_hu = "a run fájlja nem ad meg parancsot";
    }
    return e;
  }
  std::vector<std::string> found;
  for (const auto& f : Sorted(folder.path()))
    if (IsExecutable(f)) found.push_back(f.path().string());
  // Exactly one executable is taken as the command; none or several give a problem naming what to
  // do.
  if (found.size() == 1) {
    e.command = found;
  } else if (found.empty()) {
    e.problem_en =
        "no executable file: zips lose execute bits; set one "
        "(chmod +x) or add a run file giving the command";
    e.problem_hu =
        "nincs futtatható fájl: a zip elveszti a futtathatósági "
        "jogot; állítsa be (chmod +x), vagy adjon meg run fájlt a "
        "paranccsal";
  } else {
    e.problem_en = std::to_string(found.size()) +
                   " executable files: add a run file giving the command";
    e.problem_hu = std::to_string(found.size()) +
                   " futtatható fájl: adjon meg run fájlt a paranccsal";
  }
  return e;
}

SubmissionResult CheckOne(const Exercise& exercise, const Entry& entry,
                          const Options& options) {
  // The entry's problem texts are copied into the result, so an entry with a problem is reported
  // but not run.
  SubmissionResult s{entry, {}, entry.problem_en, entry.problem_hu, {}};
  if (!entry.command.empty() && entry.problem_en.empty()) {
    s.submission = PrepareSubmission(entry.command);
    auto env = MakeEnvironment(options, s.submission);
    // MakeEnvironment yields either an error or an environment. The error's two texts go into the
    // result, and no cases are run.
    if (const auto* error = std::get_if<ExerciseError>(&env)) {
      s.error_en = error->en;
      s.error_hu = error->hu;
    } else {
      s.results = CheckExercise(exercise, std::get<Environment>(env).setup);
    }
  }
  return s;
}

}  // namespace

std::vector<Entry> FindSubmissions(const std::string& dir) {
  std::vector<Entry> entries;
  for (const auto& e : Sorted(dir)) {
    std::error_code ec;
    if (e.is_directory(ec)) {
      entries.push_back(FolderEntry(e));
    } else if (IsExecutable(e)) {
      // An executable file at the top level is its own command, named by its file name.
      entries.push_back(
          {e.path().filename().string(), {e.path().string()}, {}, {}});
    } else {
      entries.push_back(
          {e.path().filename().string(),
           {},
           "not executable: zips lose execute bits; set it (chmod +x)",
           "nem futtatható: a zip elveszti a futtathatósági jogot; "
           "állítsa be (chmod +x)"});
    }
  }
  return entries;
}

std::vector<SubmissionResult> CheckEach(const Exercise& exercise,
                                        const std::vector<Entry>& entries,
                                        const Options& options, int jobs) {
  std::vector<SubmissionResult> results(entries.size());
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    // next++ is an atomic fetch-and-add, so each index goes to exactly one worker. Workers stop
    // once the counter passes the last entry.
    for (std::size_t i; (i = next++) < entries.size();)
      results[i] = CheckOne(exercise, entries[i], options);
  };
  std::vector<std::jthread> workers;
  // A jobs value below 1 still starts one worker.
  for (int j = 0; j < std::max(jobs, 1); ++j) workers.emplace_back(work);
  // Destroying the jthreads joins them, so every slot is filled before results is returned, and
  // the lambda's references are used only while the function is running.
  workers.clear();  // joins
  return results;
}

}  // namespace checker
