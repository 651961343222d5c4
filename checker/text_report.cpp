/*
 * Builds the plain-text report in English or Hungarian. Heading opens it, CaseReport gives one
 * block per result, and Summary closes it. A failed case gets FailureDetails: the likely cause or
 * how the run ended, the input, the first output or file difference, and standard error cut to
 * kStderrLines lines. Facts gives the same failures as short one-line sentences.
 */
#include "checker/text_report.h"

#include <sstream>

#include "checker/bytes.h"
#include "checker/visible.h"
#include "tools/transcript/diff.h"
#include "tools/transcript/runner.h"

namespace checker {

namespace {

using transcript::Mode;

// Standard error beyond this many lines is not shown in failure details.
constexpr std::size_t kStderrLines = 20;

// Code points in UTF-8 text, for padding columns.
std::size_t Width(const std::string& utf8) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "jó" is 2 wide though
  // it takes 3 bytes.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Padded(const std::string& label, std::size_t width) {
  const std::size_t w = Width(label);
  // A label already at or past the width still gets one space. For example, "kihagyva" (8) padded
  // to 7 becomes "kihagyva ".
  return label + std::string(w < width ? width - w : 1, ' ');
}

std::string Label(Status s, Lang lang) {
  switch (s) {
    case Status::kPass: return Pick(lang, "pass", "jó");
    case Status::kFail: return Pick(lang, "FAIL", "HIBÁS");
    case Status::kNotRun: break;
  }
  return Pick(lang, "skip", "kihagyva");
}

std::string Seconds(std::chrono::milliseconds ms) {
  std::ostringstream s;
  // Seconds are printed as a plain decimal number, e.g. 1500 ms as "1.5" and 10000 ms as "10".
  s << static_cast<double>(ms.count()) / 1000;
  return s.str();
}

// The sentence about how the run ended, or nothing when it ended as the
// case expects.
std::string EndFact(const CaseResult& r, Lang lang) {
  const transcript::RunResult& run = r.outcome.result;
  const std::string want = std::to_string(r.c->exit_code);
  // Only the first matching fact is given, in this order: setup error, start error, output cap,
  // timeout, signal, exit code. A run both capped and timed out is reported as capped.
  if (!r.outcome.setup_error.empty())
    return Pick(lang, "the case could not be prepared: ",
                "az eset nem készíthető elő: ") +
           r.outcome.setup_error;
  if (!run.start_error.empty())
    return Pick(lang, "the program could not be started: ",
                "a program nem indítható: ") +
           run.start_error;
  if (run.output_capped)
    return Pick(lang,
                "the program was stopped: it wrote 1 MiB more than the case "
                "expects",
                "a program leállítva: 1 MiB-tal többet írt ki, mint amennyit "
                "az eset vár");
  if (run.timed_out)
    return Pick(lang, "the program was stopped after the time limit of ",
                "a program leállítva az időkorlát lejártakor: ") +
           Seconds(r.timeout) + " s";
  if (run.signal != 0)
    return Pick(lang, "the program was killed by signal ",
                "a programot egy jelzés állította le: ") +
           transcript::DescribeSignal(run.signal);
  // Runs that did not end returned above, so here exit_ok is false only for a wrong exit code.
  if (!r.exit_ok)
    return Pick(lang, "exit code ", "kilépési kód: ") +
           std::to_string(run.exit_code) +
           Pick(lang, ", expected ", ", várt: ") + want;
  return {};
}

std::string FileFact(const FileResult& f, Lang lang) {
  const std::string name = "'" + ShowBytes(f.name) + "'";
  // A failed file that was expected absent is one the run left behind.
  if (!f.expected_exists)
    return Pick(lang, "file ", "a(z) ") + name +
           Pick(lang, " exists, but should not",
                " fájl létezik, pedig nem kellene");
  if (!f.actual.exists)
    return Pick(lang, "file ", "a(z) ") + name +
           Pick(lang, " is missing", " fájl hiányzik");
  return Pick(lang, "file ", "a(z) ") + name +
         Pick(lang, " differs from the expected content",
              " fájl tartalma eltér a várttól");
}

// The first data file that differs, shown around its first difference.
std::string FileDifference(const CaseResult& r, Lang lang,
                           const std::string& indent) {
  for (const FileResult& f : r.files) {
    // Only a file both expected and present can be compared byte for byte, and only the first such
    // file is shown.
    if (f.ok || !f.expected_exists || !f.actual.exists) continue;
    const transcript::Pattern want = transcript::LiteralPattern(f.expected);
    const transcript::MatchResult m = transcript::Match(want, f.actual.bytes);
    return indent + Pick(lang, "file ", "fájl: ") + ShowBytes(f.name) + "\n" +
           FormatDifference(ShowDifference(want, f.actual.bytes, m), lang,
                            indent + "  ");
  }
  return {};
}

}  // namespace

std::string Heading(const Exercise& exercise, const Submission& submission,
                    Lang lang) {
  const std::size_t count = exercise.cases.size();
  const std::string cases = std::to_string(count);
  const std::string command = ValidUtf8(ShowCommand(submission.command));
  return lang == Lang::kHu
             ? "A(z) " + exercise.name + " feladat " + cases +
                   " esetének ellenőrzése ezzel: " + command + "\n\n"
             : "Checking " + command + " with the " + cases +
                   (count == 1 ? " case" : " cases") + " of exercise " +
                   exercise.name + "\n\n";
}

std::string CaseTitle(const CaseResult& r, Lang lang) {
  std::string title =
      lang == Lang::kHu && !r.c->title_hu.empty() ? r.c->title_hu : r.c->name;
  if (r.mode == Mode::kTty)
    title += Pick(lang, " (on a terminal)", " (terminálon)");
  return title;
}

std::vector<std::string> Facts(const CaseResult& r, Lang lang) {
  std::vector<std::string> facts;
  if (std::string end = EndFact(r, lang); !end.empty())
    facts.push_back(std::move(end));
  if (!r.output.ok)
    facts.push_back(Pick(lang, "the standard output differs",
                         "a standard kimenet eltér a várttól"));
  for (const FileResult& f : r.files)
    if (!f.ok) facts.push_back(FileFact(f, lang));
  return facts;
}

std::string FailureDetails(const CaseResult& r, Lang lang,
                           const std::string& indent) {
  std::ostringstream out;
  const std::string end = EndFact(r, lang);
  // A diagnosis takes the place of the end fact, so a failure shows one of the two, not both.
  if (r.diagnosis.cause != Cause::kNone)
    out << indent << Pick(lang, "likely cause: ", "valószínű ok: ")
        << Describe(r.diagnosis, lang) << '\n';
  else if (!end.empty())
    out << indent << end << '\n';
  const std::vector<VisibleLine> input = ShowInput(r.c->input);
  out << indent << Pick(lang, "input:", "bemenet:")
      << (input.empty() ? Pick(lang, " none", " nincs") : "") << '\n'
      << FormatListing(input, indent + "  ");
  // A file difference is shown only when the output matched, so each failure shows at most one
  // difference.
  if (!r.output.ok)
    out << FormatDifference(ShowDifference(r.c->ExpectedOutput(r.mode),
                                           r.outcome.result.output, r.output),
                            lang, indent);
  else
    out << FileDifference(r, lang, indent);
  if (!r.outcome.result.errors.empty())
    out << indent << Pick(lang, "standard error:", "standard hibakimenet:")
        << '\n'
        << transcript::ShowBytes(r.outcome.result.errors, indent + "  ",
                                 kStderrLines);
  return out.str();
}

std::string CaseReport(const CaseResult& r, Lang lang, bool verbose) {
  // Skipped cases print nothing unless verbose, and then only one line with the reason.
  if (r.status == Status::kNotRun && !verbose) return {};
  std::string line = Padded(Label(r.status, lang), 7) + CaseTitle(r, lang);
  if (r.status == Status::kNotRun) return line + "  (" + r.Reason(lang) + ")\n";
  line += '\n';
  // The seven-space indent lines the details up under the title, after the 7-wide label column.
  if (r.status == Status::kFail) line += FailureDetails(r, lang, "       ");
  return line;
}

std::string Summary(const std::vector<CaseResult>& results, Lang lang,
                    bool verbose) {
  const Counts n = Count(results);
  // Skipped cases are left out of the total. For example, 3 passed, 1 failed and 2 not run give "3
  // of 4 cases pass (2 not run; --verbose lists them)".
  const std::string run = std::to_string(n.passed + n.failed);
  const std::string passed = std::to_string(n.passed);
  std::string line = lang == Lang::kHu ? run + " esetből " + passed + " sikeres"
                                       : passed + " of " + run + " cases pass";
  if (n.not_run > 0) {
    line += Pick(lang, " (", " (") + std::to_string(n.not_run) +
            Pick(lang, " not run", " nem futott");
    if (!verbose)
      line +=
          Pick(lang, "; --verbose lists them", "; a --verbose felsorolja őket");
    line += ")";
  }
  return line + "\n";
}

}  // namespace checker
