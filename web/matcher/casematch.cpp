// The transcript runner's matcher for the course page, as WebAssembly: the
// page runs a case's input in the browser and compares the bytes that came
// out with the case's expected bytes exactly as the runner does (strictly:
// a run-time error report's addresses too).
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/transcript/diff.h"
#include "tools/transcript/matcher.h"
#include "tools/transcript/notation.h"

namespace {

std::string report;

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" {

// Compares `actual` with the expected output body lines (UTF-8 in the
// case-file notation, each ended by '\n'). Returns 1 when they match;
// otherwise 0, and casematch_report() describes the first difference.
EMSCRIPTEN_KEEPALIVE int casematch_compare(const char* lines,
                                           std::size_t lines_size,
                                           const char* actual,
                                           std::size_t actual_size) {
  const transcript::Pattern expected =
      transcript::ParseOutputBody(SplitLines({lines, lines_size}));
  const std::string_view got(actual, actual_size);
  const transcript::MatchResult match = transcript::Match(expected, got);
  report =
      match.ok ? "" : transcript::DescribeMismatch(expected, got, match, "");
  return match.ok ? 1 : 0;
}

// The description of the last comparison's first difference, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* casematch_report() { return report.c_str(); }

}  // extern "C"
