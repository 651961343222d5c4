#include "checker/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace checker {

namespace fs = std::filesystem;

namespace {

// Whether every user may reach and read the path: each folder above it
// searchable by others, the path itself readable by others.
bool ReachableByOthers(const fs::path& path) {
  fs::path at = path;
  struct stat st{};
  if (::stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IROTH)) return false;
  for (at = at.parent_path(); !at.empty() && at != at.root_path();
       at = at.parent_path())
    if (::stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  return true;
}

// Gives the scratch folder and the case's files to the user the program
// runs as, keeping each file's permission bits.
transcript::PrepareRun GiveScratchTo(int uid, int gid) {
  return [uid, gid](transcript::RunRequest& request) -> std::string {
    if (::chown(request.work_dir.c_str(), uid, gid) != 0)
      return "cannot give the scratch folder to the user the program runs as";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(request.work_dir, ec))
      if (::lchown(entry.path().c_str(), uid, gid) != 0)
        return "cannot give a case's file to the user the program runs as";
    return {};
  };
}

std::variant<Environment, ExerciseError> WineEnvironment(Environment e) {
  const WarmedWine& warmed = WarmWineOnce();
  if (!warmed.wine) return ExerciseError{warmed.error_en, warmed.error_hu};
  e.wine = warmed.wine;
  // Wine's command comes before the submission's own words.
  std::vector<std::string>& words = e.setup.base.emulator;
  words.insert(words.begin(), e.wine->command.begin(), e.wine->command.end());
  e.setup.base.timeout += e.wine->start_time;
  e.setup.conditions.push_back("windows");
  // Wine keeps the user that runs it, and refuses a prefix of another.
  if (::geteuid() == 0) e.setup.conditions.push_back("superuser");
  return e;
}

}  // namespace

std::variant<Environment, ExerciseError> MakeEnvironment(
    const Options& options, const Submission& submission) {
  Environment e;
  transcript::RunRequest& base = e.setup.base;
  base.program = submission.command.back();
  base.emulator.assign(submission.command.begin(), submission.command.end() - 1);
  base.timeout = options.timeout;
  base.output_cap = kOutputCap;
  base.file_size_limit = kFileSizeLimit;
  base.contain = true;
  e.setup.terminal = options.terminal;
  if (submission.windows) return WineEnvironment(std::move(e));
  base.memory_limit = kMemoryLimit;
  if (::geteuid() == 0) {
    for (const std::string& path : submission.paths)
      if (!ReachableByOthers(path))
        return ExerciseError{
            "the checker runs programs as the ordinary user 'nobody', who "
            "cannot read " + path + ": make it readable by every user, or run "
            "the checker as an ordinary user",
            "az ellenőrző a programokat a 'nobody' közönséges felhasználóként "
            "futtatja, aki nem olvashatja ezt: " + path + "; tegye minden "
            "felhasználó számára olvashatóvá, vagy futtassa az ellenőrzőt "
            "közönséges felhasználóként"};
    base.run_as_uid = base.run_as_gid = kNobody;
    e.setup.prepare = GiveScratchTo(kNobody, kNobody);
  }
  return e;
}


}  // namespace checker
