#include "tools/transcript/matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transcript {
namespace {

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
    if (c.ok) continue;
    EXPECT_EQ(r.actual_pos, c.actual_pos);
    EXPECT_EQ(r.expected_pos, c.expected_pos);
    EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << r.reason;
  }
}

}  // namespace
}  // namespace transcript
