/*
 * Renders a checking session for tools as JUnit XML or JSON. JUnitReport and JsonReport count the
 * results once with Count, then render each CaseResult through JUnitCase or JsonCase. Both reuse
 * the person's wording (Facts, Describe, FailureDetails, CaseTitle), so tools see the same
 * sentences. Bytes a program wrote pass through ShowBytes, and whatever goes into XML passes
 * through MarkupEscaped. WriteFile saves either report.
 */
#include "checker/tool_report.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "checker/bytes.h"
#include "checker/text_report.h"

namespace checker {

namespace {

const char* StatusName(Status s) {
  // Any status other than pass or fail is named not-run.
  return s == Status::kPass ? "pass" : s == Status::kFail ? "fail" : "not-run";
}

std::string Seconds(std::chrono::milliseconds ms) {
  // Milliseconds become seconds with three decimals: 1000 plus the remainder always has four
  // digits, so dropping the first keeps the leading zeros; 1234 ms gives "1.234" and 5 ms gives
  // "0.005".
  return std::to_string(ms.count() / 1000) + "." +
         std::to_string(1000 + ms.count() % 1000).substr(1);
}

std::string Failure(const CaseResult& r, Lang lang) {
  // A diagnosed cause gives the message; otherwise the facts are joined by "; ", which leaves the
  // message empty when there are none.
  if (r.diagnosis.cause != Cause::kNone) return Describe(r.diagnosis, lang);
  const std::vector<std::string> facts = Facts(r, lang);
  std::string message;
  for (const std::string& f : facts)
    message += (message.empty() ? "" : "; ") + f;
  return message;
}

std::string JUnitCase(const CaseResult& r, const std::string& suite,
                      Lang lang) {
  const transcript::RunResult& run = r.outcome.result;
  std::string xml = "    <testcase classname=\"" + MarkupEscaped(suite) +
                    "\" name=\"" + MarkupEscaped(CaseTitle(r, lang)) +
                    "\" time=\"" + Seconds(run.wall_time) + "\">\n";
  // A not-run case becomes skipped with its reason; a failure carries a one-line message attribute
  // and the full details, unindented, as its body.
  if (r.status == Status::kNotRun)
    xml +=
        "      <skipped message=\"" + MarkupEscaped(r.Reason(lang)) + "\"/>\n";
  if (r.status == Status::kFail)
    xml +=
        "      <failure message=\"" +
        MarkupEscaped(ValidUtf8(Failure(r, lang))) + "\" type=\"mismatch\">" +
        MarkupEscaped(ValidUtf8(FailureDetails(r, lang, ""))) + "</failure>\n";
  // Output exists only for a case that ran, and standard error is left out when it is empty.
  if (r.status != Status::kNotRun) {
    xml += "      <system-out>" + MarkupEscaped(ShowBytes(run.output)) +
           "</system-out>\n";
    if (!run.errors.empty())
      xml += "      <system-err>" + MarkupEscaped(ShowBytes(run.errors)) +
             "</system-err>\n";
  }
  return xml + "    </testcase>\n";
}

nlohmann::json JsonFiles(const CaseResult& r) {
  nlohmann::json files = nlohmann::json::array();
  for (const FileResult& f : r.files) {
    files.push_back({{"name", ShowBytes(f.name)},
                     {"expected_exists", f.expected_exists},
                     {"expected", ShowBytes(f.expected)},
                     {"exists", f.actual.exists},
                     {"actual", ShowBytes(f.actual.bytes)},
                     {"ok", f.ok}});
  }
  return files;
}

nlohmann::json JsonCase(const CaseResult& r, Lang lang) {
  const transcript::RunResult& run = r.outcome.result;
  nlohmann::json j = {
      {"id", r.c->id},
      {"title", r.c->name},
      {"title_hu", r.c->title_hu},
      {"mode", transcript::ModeName(r.mode)},
      {"status", StatusName(r.status)},
      {"input", ShowBytes(r.c->input)},
      {"expected_output", ShowPattern(r.c->ExpectedOutput(r.mode))},
      {"expected_exit_code", r.c->exit_code}};
  // A case that did not run stops at its reason: it has no facts, output or timing to report.
  if (r.status == Status::kNotRun) {
    j["reason"] = r.Reason(lang);
    return j;
  }
  j["facts"] = Facts(r, lang);
  // Facts are kept for passing cases too; the diagnosis only for failures.
  if (r.status == Status::kFail)
    j["diagnosis"] = {{"cause", CauseName(r.diagnosis.cause)},
                      {"file", ShowBytes(r.diagnosis.file)},
                      {"text", Describe(r.diagnosis, lang)}};
  j["output"] = ShowBytes(run.output);
  j["stderr"] = ShowBytes(run.errors);
  j["exit_code"] = run.exit_code;
  j["signal"] = run.signal;
  j["timed_out"] = run.timed_out;
  j["output_capped"] = run.output_capped;
  j["seconds"] = static_cast<double>(run.wall_time.count()) / 1000;
  j["files"] = JsonFiles(r);
  return j;
}

}  // namespace

std::string JUnitReport(const Exercise& exercise, const Submission& submission,
                        const std::vector<CaseResult>& results, Lang lang) {
  const Counts n = Count(results);
  // The same attribute string goes on both testsuites and testsuite, with errors fixed at 0.
  const std::string counts = "tests=\"" + std::to_string(results.size()) +
                             "\" failures=\"" + std::to_string(n.failed) +
                             "\" errors=\"0\" skipped=\"" +
                             std::to_string(n.not_run) + "\"";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites " +
                    counts + ">\n  <testsuite name=\"" +
                    MarkupEscaped(exercise.name) + "\" " + counts + ">\n";
  xml += "    <properties><property name=\"command\" value=\"" +
         MarkupEscaped(ValidUtf8(ShowCommand(submission.command))) +
         "\"/></properties>\n";
  for (const CaseResult& r : results) xml += JUnitCase(r, exercise.name, lang);
  return xml + "  </testsuite>\n</testsuites>\n";
}

std::string JsonReport(const Exercise& exercise, const Submission& submission,
                       const std::vector<CaseResult>& results, Lang lang) {
  const Counts n = Count(results);
  nlohmann::json cases = nlohmann::json::array();
  for (const CaseResult& r : results) cases.push_back(JsonCase(r, lang));
  const nlohmann::json j = {
      {"exercise", exercise.name},
      {"command", ValidUtf8(ShowCommand(submission.command))},
      {"passed", n.passed},
      {"failed", n.failed},
      {"not_run", n.not_run},
      {"cases", cases}};
  return j.dump(2) + "\n";
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes unchanged, with no line-end translation; a failed open leaves the
  // stream failed, so flush reports that too.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (out.flush()) return true;
  std::cerr << "kurzus check: cannot write " << path << '\n';
  return false;
}

}  // namespace checker
