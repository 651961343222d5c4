/*
 * Builds readable mismatch reports. DescribeMismatch renders the expected pattern and the actual
 * bytes with Render, each marked at the position the match result gives. The actual bytes are
 * turned into a literal pattern first, so both sides are shown in the same notation. WriteWindow
 * then prints a few numbered lines around each mark, with a caret under the marked column.
 * ShowBytes renders bytes the same way without a mark and cuts the listing off after a given
 * number of lines.
 */
#include "tools/transcript/diff.h"

#include <algorithm>
#include <sstream>

namespace transcript {

namespace {

constexpr std::size_t kContext = 4;  // lines shown before and after the mark

std::string LineNumber(std::size_t n) {
  std::string s = std::to_string(n);
  // Right-aligns the number to a width of four, so 7 becomes "   7". Numbers of five or more
  // digits get no padding, and their column widens.
  return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}

// Writes the lines around the mark: numbered, the marked one flagged with
// '>' and followed by a caret under the marked column.
void WriteWindow(std::ostringstream& out, const Rendering& r,
                 const std::string& indent) {
  const std::size_t mark = r.mark_line;
  // The mark may sit just after the last line: at the very end.
  const std::size_t count = std::max(r.lines.size(), mark + 1);
  const std::size_t first = mark > kContext ? mark - kContext : 0;
  const std::size_t last = std::min(count, mark + kContext + 1);
  if (first > 0) out << indent << "       ... " << first << " lines\n";
  for (std::size_t i = first; i < last; ++i) {
    // The extra row after the last line has no text, only its number.
    const std::string text = i < r.lines.size() ? r.lines[i] : "";
    out << indent << (i == mark ? "  > " : "    ") << LineNumber(i + 1) << " | "
        << text << '\n';
    if (i == mark)
      out << indent << "         | " << std::string(r.mark_column, ' ')
          << "^\n";
  }
  // Counts against the real lines only, so the empty row past the end is never reported as hidden.
  if (last < r.lines.size())
    out << indent << "       ... " << r.lines.size() - last << " lines\n";
}

}  // namespace

std::string DescribeMismatch(const Pattern& expected, std::string_view actual,
                             const MatchResult& match,
                             const std::string& indent) {
  std::ostringstream out;
  out << indent << match.reason << ", at offset " << match.actual_pos << ":\n";
  const Rendering want = Render(expected, match.expected_pos);
  // A literal pattern has one position per byte, which is how MatchResult counts actual_pos, so
  // the mark lands on the differing byte.
  const Rendering got = Render(LiteralPattern(actual), match.actual_pos);
  out << indent << "expected, line " << want.mark_line + 1 << " column "
      << want.mark_column + 1 << ":\n";
  WriteWindow(out, want, indent);
  out << indent << "actual, line " << got.mark_line + 1 << " column "
      << got.mark_column + 1 << ":\n";
  WriteWindow(out, got, indent);
  return out.str();
}

std::string ShowBytes(std::string_view bytes, const std::string& indent,
                      std::size_t max_lines) {
  const Rendering r = Render(LiteralPattern(bytes));
  std::ostringstream out;
  const std::size_t shown = std::min(r.lines.size(), max_lines);
  for (std::size_t i = 0; i < shown; ++i)
    out << indent << "| " << r.lines[i] << '\n';
  if (shown < r.lines.size())
    out << indent << "... " << r.lines.size() - shown << " more lines\n";
  return out.str();
}

}  // namespace transcript
