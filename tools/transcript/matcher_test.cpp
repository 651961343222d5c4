/*
 * Checks Match, which compares actual program output with a pattern built from expected-output
 * body lines. It does this table by table: each row gives the body lines, the actual bytes and,
 * for a mismatch, where the first difference lies on each side and a piece of the reason text. On
 * the actual side a position counts bytes; on the pattern side each byte and each address
 * placeholder counts one. A second table sets loose_reports, under which a run-time error report
 * is compared only by its number and shape. A third test checks where such a mismatch is placed.
 */
#include "tools/transcript/matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transcript {
namespace {

// Each line is read as an output body line, so it gets a CR LF unless it ends in a lone backslash,
// and $<NAME> becomes an address segment.
Pattern Expect(const std::vector<std::string>& lines) {
  Pattern p;
  for (const std::string& line : lines)
    AppendBodyLine(line, BodyKind::kOutput, p);
  return p;
}

struct MatchCase {
  std::vector<std::string> expected;  // body lines
  std::string actual;
  bool ok;
  std::size_t actual_pos;    // of the first difference
  std::size_t expected_pos;  // likewise, in the pattern
  std::string reason_part;
};

TEST(Match, ComparesBytesAndAddresses) {
  const std::string report =
      "Runtime error 207 at $0040ABCD\r\n  $0040ABCD\r\n  $00401000\r\n";
  const std::vector<std::string> report_lines = {"Runtime error 207 at $<A>",
                                                 "  $<A>", "  $<B>"};
  // In the rebinding row, actual_pos 34 is the second '$': 21 bytes of text, 9 bytes of address,
  // CR LF and two blanks. expected_pos 26 counts those 21 bytes, 1 for $<A>, CR LF and the two
  // blanks. In the last row, 12 is 3 bytes plus 9 bytes of address, while 4 is 3 bytes plus one
  // address.
  const MatchCase cases[] = {
      {{"abc"}, "abc\r\n", true, 0, 0, ""},
      {{}, "", true, 0, 0, ""},
      {{"abc"}, "abd\r\n", false, 2, 2, "differ"},
      {{"abc"}, "abc\n", false, 3, 3, "differ"},
      {{"abc"}, "ab", false, 2, 2, "end early"},
      {{"abc\\"}, "abc\r\n", false, 3, 3, "further bytes"},
      {report_lines, report, true, 0, 0, ""},
      // Different names may stand for the same address.
      {{"$<A> $<B>\\"}, "$00000001 $00000001", true, 0, 0, ""},
      // The same name must stand for the same address.
      {report_lines,
       "Runtime error 207 at $0040ABCD\r\n  $0040ABCE\r\n  $00401000\r\n",
       false, 34, 26, "was $0040ABCD before, here it is $0040ABCE"},
      {{"at $<A>!\\"}, "at $0040abcd!", false, 3, 3, "8 upper-case hex"},
      {{"at $<A>!\\"}, "at $0040ABC!", false, 3, 3, "8 upper-case hex"},
      {{"at $<A>!\\"}, "at 0040ABCD!", false, 3, 3, "8 upper-case hex"},
      {{"at $<A>\\"}, "at $0040ABCD1", false, 12, 4, "further bytes"},
  };
  for (const MatchCase& c : cases) {
    const MatchResult r = Match(Expect(c.expected), c.actual);
    SCOPED_TRACE("actual: " + c.actual);
    EXPECT_EQ(r.ok, c.ok);
    // Positions and reason are only checked for rows that must fail.
    if (c.ok) continue;
    EXPECT_EQ(r.actual_pos, c.actual_pos);
    EXPECT_EQ(r.expected_pos, c.expected_pos);
    EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << r.reason;
  }
}

// Under loose rules a run-time error report matches by its error number and
// shape only; everything around it is still compared byte for byte.
TEST(Match, LooseReportsCompareNumberAndShape) {
  // The \e line stands for an empty line, a CR LF alone, after the report. Under loose rules the
  // caller lines may vary, but rows that lose or change that blank line still fail with "caller
  // line".
  const std::vector<std::string> expected = {
      "total: Runtime error 106 at $<A>",
      "  $<A>  MainBlock,  line 32 of aruk.cpp", "  $<START>", "\\e", "next"};
  struct Row {
    std::string actual;
    bool ok;
    std::string reason_part;
  };
  const std::string head = "total: Runtime error 106 at $0040ABCD\r\n";
  const std::string callers =
      "  $0040ABCD  MainBlock,  line 32 of aruk.cpp\r\n"
      "  $00401000\r\n";
  const Row rows[] = {
      {head + callers + "\r\nnext\r\n", true, ""},
      // Other addresses, other caller counts and texts, no names bound.
      {"total: Runtime error 106 at $12345678\r\n  $00000001\r\n\r\n"
       "next\r\n",
       true, ""},
      {head + "\r\nnext\r\n", true, ""},
      {head + "  $00000001 other text\r\n  $00000002\r\n  $00000003 x\r\n"
              "\r\nnext\r\n",
       true, ""},
      {"total: Runtime error 207 at $0040ABCD\r\n" + callers + "\r\nnext\r\n",
       false, "expected run-time error 106, run-time error 207 came"},
      {"total: Runtime error 1060 at $0040ABCD\r\n\r\nnext\r\n", false,
       "run-time error 1060 came"},
      {"total: Runtime error at $0040ABCD\r\n\r\nnext\r\n", false,
       "no error number"},
      {"total: Runtime error 106 at $0040abcd\r\n\r\nnext\r\n", false,
       "8 upper-case hex"},
      {"total: Runtime error 106 at $0040ABC\r\n\r\nnext\r\n", false,
       "8 upper-case hex"},
      {head + "  $0040abcd\r\n\r\nnext\r\n", false, "caller line"},
      {head + "  $0040ABC\r\n\r\nnext\r\n", false, "caller line"},
      {head + " $0040ABCD\r\n\r\nnext\r\n", false, "caller line"},
      {head + callers + "next\r\n", false, "caller line"},
      {head + callers, false, "caller line"},
      {"total: Runtime error 106 at $0040ABCD\n\r\nnext\r\n", false, "differ"},
      {head + "  $0040ABCD\n\r\nnext\r\n", false, "caller line"},
      {head + callers + "\nnext\r\n", false, "caller line"},
      {head + callers + "\r\nnext\r\nmore\r\n", false, "further bytes"},
      {head + callers + "\r\nNext\r\n", false, "differ"},
      {"Total: Runtime error 106 at $0040ABCD\r\n\r\nnext\r\n", false,
       "differ"},
      {"total: Runtime error 106 at $0040ABCD extra\r\n\r\nnext\r\n", false,
       "differ"},
      {"total: next\r\n", false, "differ"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("actual: " + r.actual);
    const MatchResult m =
        Match(Expect(expected), r.actual, {.loose_reports = true});
    EXPECT_EQ(m.ok, r.ok);
    EXPECT_NE(m.reason.find(r.reason_part), std::string::npos) << m.reason;
  }
  // The default rules still compare a report's addresses and callers.
  EXPECT_TRUE(Match(Expect(expected), rows[0].actual).ok);
  EXPECT_FALSE(Match(Expect(expected), rows[1].actual).ok);
  EXPECT_FALSE(Match(Expect(expected), rows[2].actual).ok);
}

// A report's number is compared where it lies: the first difference points
// at the number on both sides.
TEST(Match, LooseReportMismatchPointsAtTheNumber) {
  // "x Runtime error " is 16 bytes and the pattern has no address before the number, so the 5 and
  // the 2 both lie at position 16.
  const MatchResult m =
      Match(Expect({"x Runtime error 5 at $<A>", "\\e"}),
            "x Runtime error 2 at $00000001\r\n\r\n", {.loose_reports = true});
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(m.actual_pos, 16u);
  EXPECT_EQ(m.expected_pos, 16u);
}

}  // namespace
}  // namespace transcript
