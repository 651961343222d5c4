// kurzus-check: runs an exercise's cases on anyone's program and says, case
// by case, whether it does what the exercise asks, byte for byte.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "checker/each.h"
#include "checker/environment.h"
#include "checker/exercise.h"
#include "checker/host.h"
#include "checker/options.h"
#include "checker/session.h"
#include "checker/text_report.h"
#include "checker/tool_report.h"
#include "checker/wine.h"

namespace {

using namespace checker;

// The exit code for a problem with the setup, options or report files; a check that runs but does
// not pass everywhere exits with 1.
constexpr int kUsageExit = 2;

// Writes the files for tools that were asked for; false when one failed.
bool WriteToolReports(const Options& o, const Exercise& exercise,
                      const Submission& submission,
                      const std::vector<CaseResult>& results, Lang lang) {
  bool ok = true;
  // `&=` keeps going, so the JSON file is still written when the JUnit file failed.
  if (!o.junit_file.empty())
    ok &= WriteFile(o.junit_file,
                    JUnitReport(exercise, submission, results, lang));
  if (!o.json_file.empty())
    ok &=
        WriteFile(o.json_file, JsonReport(exercise, submission, results, lang));
  return ok;
}

int Check(const Options& o, const Exercise& exercise, Lang lang) {
  const Submission submission = PrepareSubmission(o.command);
  // An environment error, such as an unreadable path or a sandbox that cannot start, ends the
  // check before any case runs.
  auto made = MakeEnvironment(o, submission);
  if (auto* error = std::get_if<ExerciseError>(&made)) {
    WriteErr("kurzus check: " + error->In(lang) + '\n');
    return kUsageExit;
  }
  const Environment& env = std::get<Environment>(made);
  WriteOut(Heading(exercise, submission, lang));
  // The first warning is for an explicit --no-sandbox; the second is for a system where a sandbox
  // is possible but none was found, so Windows prints neither.
  if (!env.sandboxed && o.no_sandbox)
    WriteOut(Pick(lang,
                  "Not sandboxed (--no-sandbox): the program may reach the "
                  "network and your files.\n\n",
                  "Homokozó nélkül (--no-sandbox): a program elérheti a "
                  "hálózatot és az Ön fájljait.\n\n"));
  else if (!env.sandboxed && SandboxPossible())
    WriteOut(Pick(lang,
                  "Not sandboxed: the program may reach the network and "
                  "your files (install bubblewrap to sandbox it).\n\n",
                  "Homokozó nélkül: a program elérheti a hálózatot és az "
                  "Ön fájljait (a bubblewrap telepítésével homokozóban "
                  "futna).\n\n"));
  // Each case's report is written from the callback as soon as that case finishes, before the
  // summary.
  const std::vector<CaseResult> results = CheckExercise(
      exercise, env.setup,
      [&](const CaseResult& r) { WriteOut(CaseReport(r, lang, o.verbose)); });
  StopWine();
  WriteOut('\n' + Summary(results, lang, o.verbose));
  if (!WriteToolReports(o, exercise, submission, results, lang))
    return kUsageExit;
  const Counts n = Count(results);
  // Zero only with no failure and at least one pass: an exercise whose cases were all not run
  // exits with 1.
  return n.failed == 0 && n.passed > 0 ? 0 : 1;
}

// Checks every submission of a folder; the exit code is 0 when every one
// passes every case.
int CheckClass(const Options& o, const Exercise& exercise, Lang lang) {
  const std::vector<Entry> entries = FindSubmissions(o.each_dir);
  if (entries.empty()) {
    WriteErr(
        "kurzus check: " +
        std::string(Pick(lang, "no submission in ", "nincs megoldás itt: ")) +
        o.each_dir + '\n');
    return kUsageExit;
  }
  // hardware_concurrency may report 0 when it is unknown, so at least one job runs.
  const int jobs =
      o.jobs > 0
          ? o.jobs
          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const std::vector<SubmissionResult> results =
      CheckEach(exercise, entries, o, jobs);
  StopWine();
  WriteOut(EachTable(exercise, results, lang));
  // The reports go to the current folder; if report.csv cannot be written, report.html is not
  // attempted.
  if (!WriteFile("report.csv", EachCsv(results)) ||
      !WriteFile("report.html", EachHtml(exercise, results, lang)))
    return kUsageExit;
  WriteOut('\n' + std::string(Pick(lang, "Written: report.csv, report.html\n",
                                   "Elkészült: report.csv, report.html\n")));
  // An unchecked submission, or one with no passed case, makes the exit code 1 just like a
  // failure.
  const bool all = std::ranges::all_of(results, [](const SubmissionResult& s) {
    const Counts n = Count(s.results);
    return s.error_en.empty() && n.failed == 0 && n.passed > 0;
  });
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The locale decides first so that an option error can already be reported in the user's
  // language; --lang overrides it only once parsing succeeds.
  Lang lang = LangFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                             LanguageSetting());
  const auto parsed = ParseOptions(Arguments(argc, argv));
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    WriteErr("kurzus check: " + error->In(lang) + "\n\n" + Usage(lang));
    return kUsageExit;
  }
  const Options& o = std::get<Options>(parsed);
  if (o.lang) lang = *o.lang;
  // A given cases folder replaces the default search list entirely rather than being added to it.
  const std::vector<std::string> dirs =
      o.cases_dir.empty() ? DefaultCaseDirs(ExecutableDir())
                          : std::vector<std::string>{o.cases_dir};
  const auto loaded = LoadExercise(o.name, dirs);
  if (const auto* error = std::get_if<ExerciseError>(&loaded)) {
    WriteErr("kurzus check: " + error->In(lang) + '\n');
    return kUsageExit;
  }
  Exercise exercise = std::get<Exercise>(loaded);
  // Case filtering applies to both modes, before choosing between one submission and a whole
  // folder.
  if (const auto error = KeepCases(exercise, o.only_cases)) {
    WriteErr("kurzus check: " + error->In(lang) + '\n');
    return kUsageExit;
  }
  return o.each_dir.empty() ? Check(o, exercise, lang)
                            : CheckClass(o, exercise, lang);
}
