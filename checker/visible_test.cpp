/*
 * Table tests for the visible forms: ShowInput's marks and code page 852 conversion,
 * ShowDifference's choice of lines and caret columns on real Match failures, and the layout that
 * FormatDifference and FormatListing produce. Output builds an expected pattern the way a case's
 * output body is written, and Texts and Summary reduce results to strings that can be compared.
 */
#include "checker/visible.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checker {
namespace {

using transcript::Pattern;

// Each appended line expects CR LF after it, as the "LF for CR LF" row shows by differing at
// column 2.
Pattern Output(const std::vector<std::string>& lines) {
  Pattern p;
  for (const std::string& line : lines)
    transcript::AppendBodyLine(line, transcript::BodyKind::kOutput, p);
  return p;
}

std::vector<std::string> Texts(const std::vector<VisibleLine>& lines) {
  std::vector<std::string> texts;
  for (const VisibleLine& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(ShowInput, MarksInvisibleBytesAndConvertsText) {
  struct Row {
    std::string input;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"ab \n", {"ab·"}},
      {"a b\n  \n", {"a b", "··"}},
      {"a\tb\n", {"a␉b"}},
      {"a \r\n", {"a·␍"}},
      {"a\rb\n", {"a␍b"}},
      {"\x1B[0m\n", {"␛[0m"}},
      {std::string("\x7F\0x\x01", 4), {"␡␀x␁"}},
      {"x\xFF\xF0y\n", {"x⍽‧y"}},
      // Code page 852 letters, and UTF-8 bytes read as code page 852.
      {"\xA0\x82\xA1\x8B\xFB\n", {"áéíőű"}},
      {"\xC3\xA1\n", {"├í"}},
      {"a\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    const std::vector<VisibleLine> lines = ShowInput(r.input);
    EXPECT_EQ(Texts(lines), r.lines);
    // Listing lines are numbered from 1 and never flagged as differing.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].number, i + 1);
      EXPECT_FALSE(lines[i].differs);
    }
  }
}

// The side of a difference as (number, text) pairs, the differing line
// written with its column as "number@column" and the end as "(end)".
std::vector<std::string> Summary(const Excerpt& excerpt) {
  std::vector<std::string> out;
  for (const VisibleLine& line : excerpt.lines) {
    std::string s = std::to_string(line.number);
    if (line.differs) s += "@" + std::to_string(line.column);
    // An end line has no text; it is written "(end)", as FormatDifference labels it in English.
    s += " " + (line.past_end ? std::string("(end)") : line.text);
    out.push_back(s);
  }
  return out;
}

TEST(ShowDifference, ShowsLinesAroundTheFirstDifference) {
  struct Row {
    const char* what;
    std::vector<std::string> expected;
    std::string actual;
    std::vector<std::string> want_expected;
    std::vector<std::string> want_actual;
  };
  const Row rows[] = {
      {"three lines either side",
       {"1", "2", "3", "4", "5", "six", "7", "8", "9", "10"},
       "1\r\n2\r\n3\r\n4\r\n5\r\nsix \r\n7\r\n8\r\n9\r\n10\r\n",
       {"3 3␍␊", "4 4␍␊", "5 5␍␊", "6@3 six␍␊", "7 7␍␊", "8 8␍␊", "9 9␍␊"},
       {"3 3␍␊", "4 4␍␊", "5 5␍␊", "6@3 six·␍␊", "7 7␍␊", "8 8␍␊", "9 9␍␊"}},
      {"LF for CR LF",
       {"ab", "cd"},
       "ab\ncd\n",
       {"1@2 ab␍␊", "2 cd␍␊"},
       {"1@2 ab␊", "2 cd␊"}},
      {"output stops after a line end",
       {"ab", "cd"},
       "ab\r\n",
       {"1 ab␍␊", "2@0 cd␍␊"},
       {"1 ab␍␊", "2@0 (end)"}},
      {"output without a final line end",
       {"ab"},
       "ab",
       {"1@2 ab␍␊"},
       {"1@2 ab"}},
      {"more output than expected", {}, "x\r\n", {"1@0 (end)"}, {"1@0 x␍␊"}},
      {"an address in the expected output",
       {"at $<A>: ok"},
       "at $0040ABCD: no\r\n",
       {"1@9 at $<A>: ok␍␊"},
       {"1@14 at $0040ABCD: no␍␊"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Pattern expected = Output(r.expected);
    const transcript::MatchResult match = transcript::Match(expected, r.actual);
    // ShowDifference describes only a failed match, so a match that passed would leave the row
    // with nothing to check.
    ASSERT_FALSE(match.ok);
    const Difference d = ShowDifference(expected, r.actual, match);
    EXPECT_EQ(Summary(d.expected), r.want_expected);
    EXPECT_EQ(Summary(d.actual), r.want_actual);
  }
}

TEST(FormatDifference, NumbersLinesAndPointsAtThePlace) {
  const Pattern expected = Output({"Név: Éva", "Kor: 20"});
  const std::string actual = "N\x82v: \x90va\r\nKor:  20\r\n";
  const Difference d =
      ShowDifference(expected, actual, transcript::Match(expected, actual));
  EXPECT_EQ(FormatDifference(d, Lang::kHu, "  "),
            "  Várt:\n"
            "       1 | Név: Éva␍␊\n"
            "  >    2 | Kor: 20␍␊\n"
            "         |      ^\n"
            "  Kapott:\n"
            "       1 | Név: Éva␍␊\n"
            "  >    2 | Kor:  20␍␊\n"
            "         |      ^\n");
  // A listing has no heading or caret, hides the LF, and shows a line's lone blank as ·.
  EXPECT_EQ(FormatListing(ShowInput("5\n \n"), ""),
            "     1 | 5\n"
            "     2 | ·\n");
}

}  // namespace
}  // namespace checker
