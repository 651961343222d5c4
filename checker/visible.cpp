/*
 * Renders patterns and byte strings as numbered visible lines. Cells flattens a pattern into one
 * cell per byte or per address, and SplitLines cuts the cells into LF-ended spans. ShowLine draws
 * each cell through ShowCell and ShowByte, marks trailing blanks and records the caret column.
 * Around picks the lines near a mark for ShowDifference, which treats the actual bytes as a
 * literal pattern so both sides share this path. WriteLines lays the lines out.
 */
#include "checker/visible.h"

#include <algorithm>

#include "runtime/cp852.h"

namespace checker {

namespace {

constexpr std::size_t kContext = 3;  // lines shown before and after

// One position of a pattern: a byte, or an address when `address` is set.
struct Cell {
  unsigned char byte = 0;
  // Points into the pattern's segment text, so a cell is only valid while its pattern lives.
  const std::string* address = nullptr;
};

std::vector<Cell> Cells(const transcript::Pattern& pattern) {
  std::vector<Cell> cells;
  for (const transcript::Segment& s : pattern) {
    if (s.kind == transcript::Segment::Kind::kAddress) {
      // An address fills one cell however long its name is, so match positions count it as one:
      // "at $<A>: ok" differs at cell 6 but column 9.
      cells.push_back({0, &s.text});
      continue;
    }
    for (char c : s.text) cells.push_back({static_cast<unsigned char>(c)});
  }
  return cells;
}

bool IsByte(const Cell& cell, unsigned char b) {
  return !cell.address && cell.byte == b;
}

// A line: the cells [begin, end), its LF included when it has one.
struct Span {
  std::size_t begin;
  std::size_t end;
};

std::vector<Span> SplitLines(const std::vector<Cell>& cells) {
  std::vector<Span> spans;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!IsByte(cells[i], '\n')) continue;
    spans.push_back({begin, i + 1});
    begin = i + 1;
  }
  // A last line without an LF still becomes a span; empty input gives none, and "\n\n" gives two
  // one-cell spans.
  if (begin < cells.size()) spans.push_back({begin, cells.size()});
  return spans;
}

std::size_t CharCount(std::string_view utf8) {
  // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "Név" has 4 bytes but 3
  // characters.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The visible form of a byte that is not a trailing blank.
std::string ShowByte(unsigned char b) {
  switch (b) {
    case 0x7F: return "\u2421";  // ␡
    case 0xF0: return "\u2027";  // ‧ for the soft hyphen
    case 0xFF: return "\u237D";  // ⍽ for the no-break space
    default: break;
  }
  if (b < 0x20) {  // the control pictures U+2400..U+241F
    // U+2400+b is E2 90 (80+b) in UTF-8; for b below 0x20 the last byte stays a valid continuation
    // byte, so LF gives ␊.
    const char picture[] = {'\xE2', '\x90', static_cast<char>(0x80 + b)};
    return std::string(picture, sizeof picture);
  }
  const char c = static_cast<char>(b);
  return rt::cp852::ToUtf8(std::string_view(&c, 1));
}

// The first cell of the line's trailing run of blanks, CRs and LFs.
std::size_t TrailStart(const std::vector<Cell>& cells, Span span) {
  std::size_t i = span.end;
  // Walks back over blanks, CR and LF from the span's end: in "a \r\n" the trail starts at the
  // blank.
  while (i > span.begin &&
         (IsByte(cells[i - 1], ' ') || IsByte(cells[i - 1], '\r') ||
          IsByte(cells[i - 1], '\n')))
    --i;
  return i;
}

std::string ShowCell(const Cell& cell, bool trailing, bool show_lf) {
  if (cell.address) return "$<" + *cell.address + ">";
  if (trailing && cell.byte == ' ') return "\u00B7";  // ·
  // ShowInput passes show_lf as false, so a listing line drops its LF; Around always shows it.
  if (cell.byte == '\n' && !show_lf) return "";
  return ShowByte(cell.byte);
}

// Renders one line; on the marked line the column of cell `mark` (or of the
// line's end, when `mark` is there) is recorded.
VisibleLine ShowLine(const std::vector<Cell>& cells, Span span,
                     std::size_t number, bool show_lf,
                     const std::size_t* mark) {
  VisibleLine line;
  line.number = number;
  line.differs = mark != nullptr;
  const std::size_t trail = TrailStart(cells, span);
  for (std::size_t i = span.begin; i < span.end; ++i) {
    // The column counts shown characters, not bytes, so the caret stays under multi-byte marks.
    if (mark && *mark == i) line.column = CharCount(line.text);
    line.text += ShowCell(cells[i], i >= trail, show_lf);
  }
  // A mark at or past the line's end puts the caret after its text, as for "ab" with no LF (column
  // 2).
  if (mark && *mark >= span.end) line.column = CharCount(line.text);
  return line;
}

// The lines of `pattern` around position `mark`.
Excerpt Around(const transcript::Pattern& pattern, std::size_t mark) {
  const std::vector<Cell> cells = Cells(pattern);
  const std::vector<Span> spans = SplitLines(cells);
  std::size_t at = 0;  // the marked line; spans.size() when past the end
  while (at < spans.size() && mark >= spans[at].end) ++at;
  // When the bytes end without an LF, a mark past the end belongs to that last line; only after a
  // final LF does a separate end line follow.
  const bool open_end =
      !spans.empty() && !IsByte(cells[spans.back().end - 1], '\n');
  if (at == spans.size() && open_end) at = spans.size() - 1;
  Excerpt excerpt;
  const std::size_t first = at > kContext ? at - kContext : 0;
  const std::size_t last = std::min(spans.size(), at + kContext + 1);
  for (std::size_t i = first; i < last; ++i)
    excerpt.lines.push_back(
        ShowLine(cells, spans[i], i + 1, true, i == at ? &mark : nullptr));
  if (at == spans.size()) {
    VisibleLine end;
    end.number = at + 1;
    end.differs = true;
    end.past_end = true;
    excerpt.lines.push_back(end);
  }
  return excerpt;
}

std::string Number(std::size_t n) {
  std::string s = std::to_string(n);
  // Right-aligned in four places: 7 gives "   7", and longer numbers are kept whole.
  return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}

void WriteLines(std::string& out, const std::vector<VisibleLine>& lines,
                std::string_view indent, std::string_view end_label) {
  for (const VisibleLine& line : lines) {
    out += indent;
    out += line.differs ? "> " : "  ";
    out += Number(line.number) + " | ";
    out += line.past_end ? std::string(end_label) : line.text;
    out += '\n';
    if (!line.differs || line.past_end) continue;
    out += indent;
    // Seven blanks cover "> " and the four-place number, so the bar and caret line up under the
    // text.
    out += "       | " + std::string(line.column, ' ') + "^\n";
  }
}

}  // namespace

Difference ShowDifference(const transcript::Pattern& expected,
                          std::string_view actual,
                          const transcript::MatchResult& match) {
  return {Around(expected, match.expected_pos),
          Around(transcript::LiteralPattern(actual), match.actual_pos)};
}

std::vector<VisibleLine> ShowInput(std::string_view input) {
  const std::vector<Cell> cells = Cells(transcript::LiteralPattern(input));
  std::vector<VisibleLine> lines;
  for (const Span& span : SplitLines(cells))
    lines.push_back(ShowLine(cells, span, lines.size() + 1, false, nullptr));
  return lines;
}

std::string FormatDifference(const Difference& difference, Lang lang,
                             std::string_view indent) {
  const std::string_view end = Pick(lang, "(end)", "(vége)");
  std::string out;
  out += std::string(indent) + Pick(lang, "Expected:", "Várt:") + "\n";
  WriteLines(out, difference.expected.lines, indent, end);
  out += std::string(indent) + Pick(lang, "Actual:", "Kapott:") + "\n";
  WriteLines(out, difference.actual.lines, indent, end);
  return out;
}

std::string FormatListing(const std::vector<VisibleLine>& lines,
                          std::string_view indent) {
  std::string out;
  WriteLines(out, lines, indent, "");
  return out;
}

}  // namespace checker
