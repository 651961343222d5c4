// The reports of a class's check: the console table, report.csv and
// report.html.
#include <algorithm>
#include <sstream>

#include "checker/bytes.h"
#include "checker/each.h"
#include "checker/text_report.h"

namespace checker {

namespace {

// Picks the error text in the report's language, while every caller tests whether there is an
// error on error_en alone.
const std::string& Error(const SubmissionResult& s, Lang lang) {
  return lang == Lang::kHu ? s.error_hu : s.error_en;
}

// "12/14", or "-" for a submission that could not be checked.
std::string Score(const SubmissionResult& s) {
  // Cases not run count in neither number: 12 passed, 2 failed and 1 not run give 12/14.
  if (!s.error_en.empty()) return "-";
  const Counts n = Count(s.results);
  return std::to_string(n.passed) + "/" + std::to_string(n.passed + n.failed);
}

// Counts code points, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "jó" is three
// bytes but has width 2, so Hungarian names line up in the table.
std::size_t Width(const std::string& utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(
      utf8, [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// Pads with spaces up to `width` code points; text already that wide or wider comes back
// unchanged, not cut.
std::string Pad(const std::string& text, std::size_t width) {
  const std::size_t w = Width(text);
  return text + std::string(w < width ? width - w : 0, ' ');
}

// Quotes a field only when it holds a comma, quote, CR or LF, doubling each quote inside: a"b
// becomes "a""b"; other text is left bare.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The ids of the runs, as columns: "ID", or "ID (tty)" for a terminal run.
std::vector<std::string> RunIds(const std::vector<SubmissionResult>& results) {
  // The columns come from the first submission that has any results, since an unchecked one has
  // none; with no checked submission there are no case columns at all.
  for (const SubmissionResult& s : results) {
    if (s.results.empty()) continue;
    std::vector<std::string> ids;
    for (const CaseResult& r : s.results)
      ids.push_back(r.c->id +
                    (r.mode == transcript::Mode::kTty ? " (tty)" : ""));
    return ids;
  }
  return {};
}

const char* StatusWord(Status s) {
  return s == Status::kPass ? "pass" : s == Status::kFail ? "fail" : "not run";
}

// The section id s<index> is the target of the summary table's link with the same index, so both
// must use the position in `results`.
std::string HtmlSubmission(const SubmissionResult& s, std::size_t index,
                           Lang lang) {
  std::ostringstream out;
  out << "<section id=\"s" << index << "\"><h2>"
      << MarkupEscaped(ValidUtf8(s.entry.name)) << " <small>" << Score(s)
      << "</small></h2>\n";
  // An unchecked submission shows only its error and closes the section early.
  if (!s.error_en.empty()) {
    out << "<p class=\"problem\">" << MarkupEscaped(ValidUtf8(Error(s, lang)))
        << "</p>\n";
    return out.str() + "</section>\n";
  }
  out << "<p><code>"
      << MarkupEscaped(ValidUtf8(ShowCommand(s.submission.command)))
      << "</code></p>\n<ul>\n";
  for (const CaseResult& r : s.results) {
    // Cases not run are left out of the list; only failures get a preformatted block of their
    // details.
    if (r.status == Status::kNotRun) continue;
    const bool pass = r.status == Status::kPass;
    out << "<li class=\"" << (pass ? "pass" : "fail") << "\">"
        << (pass ? Pick(lang, "pass", "jó") : Pick(lang, "FAIL", "HIBÁS"))
        << " " << MarkupEscaped(CaseTitle(r, lang));
    if (!pass)
      out << "<pre>" << MarkupEscaped(ValidUtf8(FailureDetails(r, lang, "")))
          << "</pre>";
    out << "</li>\n";
  }
  return out.str() + "</ul></section>\n";
}

}  // namespace

std::string EachTable(const Exercise& exercise,
                      const std::vector<SubmissionResult>& results, Lang lang) {
  // The name column is as wide as the longest of its header and every name, in code points, plus
  // two spaces before the score.
  std::size_t width = Width(Pick(lang, "submission", "megoldás"));
  for (const SubmissionResult& s : results)
    width = std::max(width, Width(ValidUtf8(s.entry.name)));
  std::ostringstream out;
  out << Pad(Pick(lang, "submission", "megoldás"), width + 2)
      << Pick(lang, "cases passed", "sikeres esetek") << " (" << exercise.name
      << ")\n";
  for (const SubmissionResult& s : results) {
    out << Pad(ValidUtf8(s.entry.name), width + 2) << Score(s);
    if (!s.error_en.empty()) out << "  " << Error(s, lang);
    out << '\n';
  }
  return out.str();
}

std::string EachCsv(const std::vector<SubmissionResult>& results) {
  const std::vector<std::string> ids = RunIds(results);
  // Rows end in CRLF. The problem column always carries the English error, whatever the report's
  // language, and each case column holds pass, fail or not run in the submission's own case order.
  std::string csv = "submission,passed,failed,not_run,problem";
  for (const std::string& id : ids) csv += "," + CsvField(id);
  csv += "\r\n";
  for (const SubmissionResult& s : results) {
    const Counts n = Count(s.results);
    csv += CsvField(ValidUtf8(s.entry.name)) + "," + std::to_string(n.passed) +
           "," + std::to_string(n.failed) + "," + std::to_string(n.not_run) +
           "," + CsvField(ValidUtf8(s.error_en));
    for (const CaseResult& r : s.results)
      csv += std::string(",") + StatusWord(r.status);
    csv += "\r\n";
  }
  return csv;
}

std::string EachHtml(const Exercise& exercise,
                     const std::vector<SubmissionResult>& results, Lang lang) {
  std::ostringstream out;
  // The Content-Security-Policy allows nothing but inline style, so the page can load no script,
  // image or other resource.
  out << "<!DOCTYPE html>\n<html lang=\"" << Pick(lang, "en", "hu")
      << "\">\n<head>\n"
      << "<meta charset=\"utf-8\"/>\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
         "'none'; style-src 'unsafe-inline'\"/>\n"
      << "<meta name=\"viewport\" content=\"width=device-width, "
         "initial-scale=1\"/>\n"
      << "<title>" << MarkupEscaped(exercise.name)
      << " – kurzus check</title>\n"
      << "<style>body{font-family:sans-serif;margin:1em auto;max-width:60em;"
         "padding:0 1em}pre{background:#f4f4f4;padding:.5em;overflow-x:auto;"
         "white-space:pre-wrap}.fail{color:#a00}.pass{color:#060}"
         "li pre{color:#000}td,th{padding:.2em 1em;text-align:left}"
         ".problem{color:#a00}</style>\n</head>\n<body>\n"
      << "<h1>" << MarkupEscaped(exercise.name) << "</h1>\n<table>\n<tr><th>"
      << Pick(lang, "submission", "megoldás") << "</th><th>"
      << Pick(lang, "cases passed", "sikeres esetek") << "</th></tr>\n";
  // Each row links to the section HtmlSubmission writes for the same index.
  for (std::size_t i = 0; i < results.size(); ++i)
    out << "<tr><td><a href=\"#s" << i << "\">"
        << MarkupEscaped(ValidUtf8(results[i].entry.name)) << "</a></td><td>"
        << Score(results[i]) << "</td></tr>\n";
  out << "</table>\n";
  for (std::size_t i = 0; i < results.size(); ++i)
    out << HtmlSubmission(results[i], i, lang);
  out << "</body>\n</html>\n";
  return out.str();
}

}  // namespace checker
