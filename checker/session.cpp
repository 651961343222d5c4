/*
 * Runs every case of an exercise in each of its modes and judges each run. CheckExercise first
 * asks NotRunReason whether a case and mode are to be skipped. Otherwise it widens the output cap
 * with RequestFor and runs the case in a fresh directory. Where the setup asks, it turns exit
 * codes from 129 to 159 back into signals, then hands the outcome to JudgeRun. JudgeRun compares
 * the exit code, the standard output (reports matched loosely) and the data files, and asks
 * Diagnose for a likely cause when a run that started fails. Count then tallies the statuses.
 */
#include "checker/session.h"

#include <algorithm>

namespace checker {

using transcript::Case;
using transcript::Mode;

namespace {

// Whether the case is not run under the setup; if so, sets the reason.
bool NotRunReason(const Case& c, Mode mode, const RunSetup& setup,
                  CaseResult& r) {
  // The checks run in a fixed order and the first that applies sets the reason, so a tied case is
  // reported as tied even when a condition or the terminal check would also skip it.
  if (!c.tied_reason.empty()) {
    r.reason_en = "tied to the course's own implementation: " + c.tied_reason;
    r.reason_hu = "a kurzus saját megvalósításához kötött: " + c.tied_reason;
    return true;
  }
  // Conditions are tried in the setup's order, and only the first one the case says is not
  // possible is reported.
  for (const std::string& condition : setup.conditions) {
    if (const std::string* reason = c.NotPossibleUnder(condition)) {
      r.reason_en = "not possible here: " + *reason;
      r.reason_hu = "itt nem futtatható: " + *reason;
      return true;
    }
  }
  if (mode == Mode::kTty && !setup.terminal) {
    r.reason_en = "runs on a terminal: give --terminal";
    r.reason_hu = "terminálon fut: adja meg a --terminal kapcsolót";
    return true;
  }
  return false;
}

std::vector<FileResult> JudgeFiles(
    const Case& c, const std::vector<transcript::FileState>& seen) {
  std::vector<FileResult> files;
  for (const transcript::FileState& actual : seen) {
    // Only files the run reported are judged. Each starts as a file expected to be absent and is
    // overturned below when the case lists it in `after`.
    FileResult f{actual.name, false, {}, actual, true};
    const auto want = std::ranges::find_if(
        c.after,
        [&](const transcript::FileBody& b) { return b.name == actual.name; });
    if (want != c.after.end()) {
      f.expected_exists = true;
      f.expected = want->bytes;
      f.ok = actual.exists && actual.bytes == want->bytes;
    } else {
      // A reported file that `after` does not list must not exist once the run ends.
      f.ok = !actual.exists;
    }
    files.push_back(std::move(f));
  }
  return files;
}

// The likely cause of a failed run.
Diagnosis DiagnoseRun(const CaseResult& r) {
  Expectation expected{r.c->exit_code, r.c->ExpectedOutput(r.mode), {}};
  Observed observed;
  const transcript::RunResult& run = r.outcome.result;
  observed.exit_code = run.exit_code;
  observed.signal = run.signal;
  observed.timed_out = run.timed_out;
  observed.cpu_time = run.cpu_time;
  observed.time_limit = r.timeout;
  observed.output_capped = run.output_capped;
  observed.output = run.output;
  // A must-not-exist file goes to Diagnose as nullopt, while observed files list only those the
  // run actually left.
  for (const FileResult& f : r.files) {
    expected.files.push_back(
        {f.name, f.expected_exists ? std::optional(f.expected) : std::nullopt});
    if (f.actual.exists) observed.files.push_back({f.name, f.actual.bytes});
  }
  return Diagnose(expected, observed);
}

// A signal that the sandbox passed on as an exit code, taken back.
void SignalFromExitCode(const Case& c, transcript::RunResult& run) {
  const int code = run.exit_code;
  // For example, a case expecting exit 0 whose run exits 137 becomes signal 9 with exit code -1.
  // Codes of 128 or below, 160 or above, or equal to the expected code stay exit codes.
  if (run.signal == 0 && !run.timed_out && code != c.exit_code && code > 128 &&
      code < 160) {
    run.signal = code - 128;
    run.exit_code = -1;
  }
}

// The request for one run: a case that expects much output (one writes
// 32768 lines) may have that on top of the cap.
transcript::RunRequest RequestFor(const Case& c, Mode mode,
                                  transcript::RunRequest request) {
  // A zero cap is returned unchanged, so no expected length is added to it.
  if (request.output_cap == 0) return request;
  std::size_t expected = 0;
  // An address segment counts 9 bytes, the length of one such as $0040ABCD; other segments count
  // their text. For example, 100 bytes of text plus two addresses raise the cap by 118.
  for (const transcript::Segment& s : c.ExpectedOutput(mode))
    expected +=
        s.kind == transcript::Segment::Kind::kAddress ? 9 : s.text.size();
  request.output_cap += expected;
  return request;
}

}  // namespace

CaseResult JudgeRun(const Case& c, Mode mode, transcript::Outcome outcome,
                    std::chrono::milliseconds timeout) {
  CaseResult r;
  r.c = &c;
  r.mode = mode;
  r.outcome = std::move(outcome);
  const transcript::RunResult& run = r.outcome.result;
  // A setup or start error means the program never ran. Such a result fails and gets no diagnosis.
  const bool ran = r.outcome.setup_error.empty() && run.start_error.empty();
  // A run that timed out, was killed or hit the output cap never passes, even with the right exit
  // code and output.
  const bool ended =
      ran && !run.timed_out && run.signal == 0 && !run.output_capped;
  r.exit_ok = ended && run.exit_code == c.exit_code;
  // The output is matched even when the run did not end, so the report can still show where it
  // differs.
  r.output = transcript::Match(c.ExpectedOutput(mode), run.output,
                               transcript::MatchRules{.loose_reports = true});
  r.files = JudgeFiles(c, r.outcome.files);
  const bool files_ok =
      std::ranges::all_of(r.files, [](const FileResult& f) { return f.ok; });
  r.status = ended && r.exit_ok && r.output.ok && files_ok ? Status::kPass
                                                           : Status::kFail;
  r.timeout = timeout;
  if (r.status == Status::kFail && ran) r.diagnosis = DiagnoseRun(r);
  return r;
}

std::vector<CaseResult> CheckExercise(
    const Exercise& exercise, const RunSetup& setup,
    const std::function<void(const CaseResult&)>& on_result) {
  std::vector<CaseResult> results;
  for (const Case& c : exercise.cases) {
    for (Mode mode : c.modes) {
      // Without --terminal a case runs through a pipe only; only a case
      // that has no pipe run is listed as not run.
      if (mode == Mode::kTty && !setup.terminal &&
          c.modes.front() == Mode::kPipe)
        continue;
      // A skipped result keeps the default status kNotRun; only its case, mode and reason are
      // filled in.
      CaseResult r;
      if (NotRunReason(c, mode, setup, r)) {
        r.c = &c;
        r.mode = mode;
      } else {
        transcript::Outcome o = transcript::RunInFreshDirectory(
            c, mode, RequestFor(c, mode, setup.base), setup.prepare);
        if (setup.exit_codes_carry_signals) SignalFromExitCode(c, o.result);
        r = JudgeRun(c, mode, std::move(o), setup.base.timeout);
      }
      if (on_result) on_result(r);
      results.push_back(std::move(r));
    }
  }
  return results;
}

Counts Count(const std::vector<CaseResult>& results) {
  Counts n;
  // The nested conditional chooses which counter the increment applies to.
  for (const CaseResult& r : results)
    (r.status == Status::kPass   ? n.passed
     : r.status == Status::kFail ? n.failed
                                 : n.not_run)++;
  return n;
}

}  // namespace checker
