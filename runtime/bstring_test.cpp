/*
 * Checks the bounded strings as the programs use them: the cut at capacity on assignment, stale
 * bytes behind a shorter value, concatenation, unsigned comparison, Val's value and error
 * position, the length byte at position 0, range stops, and reading strings from a text file.
 */
#include "runtime/bstring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runtime/cp852.h"
#include "runtime/io.h"
#include "runtime/system.h"
#include "runtime/testing/test_support.h"

namespace rt {
namespace {

using namespace std::string_literals;

std::string Str(std::string_view s) { return std::string(s); }

TEST(BoundedString, AssignmentKeepsAtMostTheCapacity) {
  struct Case {
    std::string source;
    std::string kept;
  };
  const Case cases[] = {
      {"abcdefghijkl", "abcdefghij"},
      {"abcdefghij", "abcdefghij"},
      {"abc", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Pre-filled with ten characters, so a shorter source shows that the length, not the old
    // bytes, decides the value.
    String<10> s = "zzzzzzzzzz";
    s = c.source;
    EXPECT_EQ(Str(s), c.kept);
    EXPECT_EQ(Length(s), static_cast<std::int32_t>(c.kept.size()));
    String<10> fromWider = ShortString(c.source);
    EXPECT_EQ(Str(fromWider), c.kept);
  }
  // Code page 852 holds each accented letter in one byte, so the cut falls after ten characters,
  // trailing blank included.
  String<10> accented = "Árvíztűrő tükörfúrógép"_cp;
  EXPECT_EQ(Str(accented), Str("Árvíztűrő "_cp));
  EXPECT_EQ(Length(accented), 10);
}

TEST(BoundedString, AShorterValueLeavesTheOldCharactersBehindIt) {
  String<10> s = "abcdef";
  s = "";
  EXPECT_EQ(Length(s), 0);
  // The old bytes stay behind length 0 and can still be reached by index, because indexing checks
  // the capacity, not the length.
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[6], 'f');
  const String<10> other = "xy";
  s = other;
  EXPECT_EQ(Str(s), "xy");
  // Copying "xy" overwrites only two bytes; position 3 still holds the "c" of "abcdef".
  EXPECT_EQ(s[3], 'c');
}

TEST(BoundedString, ConcatenationIsCutAt255) {
  const ShortString a(std::string(200, 'a'));
  const String<80> b(std::string(80, 'b'));
  const ShortString joined = a + b;
  EXPECT_EQ(Length(joined), 255);
  EXPECT_EQ(Str(joined), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_EQ(Str(Concat("ab", "cd")), "abcd");
}

// Value parameters copy the string; changing the copy leaves the caller's.
void ChangeCopy(String<80> s) { s[1] = 'X'; }
void ChangeVariable(String<80>& s) { s[1] = 'X'; }

TEST(BoundedString, AValueParameterIsACopy) {
  String<80> s = "alma";
  ChangeCopy(s);
  EXPECT_EQ(Str(s), "alma");
  ChangeVariable(s);
  EXPECT_EQ(Str(s), "Xlma");
}

TEST(BoundedString, ComparisonIsOnUnsignedBytesAndAPrefixIsSmaller) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"ab", "ab", 0},
      {"", "", 0},
      {"", "a", -1},
      {"Zoli", "aba", -1},
      {Str("Ábel"_cp), "Zoli", 1},
      {Str("Ábel"_cp), "abel", 1},
      {Str("ő"_cp), Str("é"_cp), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const ShortString a(c.a), b(c.b);
    const int r = Compare(a, b);
    const int reverse = Compare(b, a);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
  }
  // The result is the difference of the first differing bytes.
  EXPECT_EQ(Compare("Ábel"_cp.view(), "Zoli"), 181 - 90);
  // The prefix case returns the length difference, 2 minus 4.
  EXPECT_EQ(Compare("ab", "abcd"), -2);
  // Comparison works across capacities; "Zoli" is smaller because 'Z' is below 'a' as a byte.
  EXPECT_TRUE(String<10>("Zoli") < String<20>("aba"));
  EXPECT_TRUE(String<10>("ab") == ShortString("ab"));
}

TEST(BoundedString, ConversionToIntegerGivesTheErrorPosition) {
  struct Case {
    const char* text;
    std::int16_t value;
    std::int16_t code;
  };
  // clang-format off: a table laid out in columns
  const Case cases[] = {
      {"42", 42, 0},       {" 42", 42, 0},   {"42 ", 0, 3},
      {"4x2", 0, 2},       {"", 0, 1},       {"-", 0, 2},
      {"$", 0, 2},         {"$1F", 31, 0},   {"$9C40", -25536, 0},
      {"$FFFF", -1, 0},    {"$10001", 1, 0}, {"-32768", -32768, 0},
      {"32767", 32767, 0}, {"+0x10", 16, 0}, {"%101", 5, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start at 99 so each case shows they were written: a failure stores 0, "42 " fails at
    // position 3, and "$9C40" (40000) keeps its low bits as 40000 - 65536 = -25536.
    std::int16_t value = 99, code = 99;
    Val(c.text, value, code);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(code, c.code);
  }
  std::int32_t wide = 0;
  std::int16_t code = 99;
  // A 32-bit destination holds 40000 either way; "2147483648" overflows it and reports position 10
  // with value 0.
  Val("40000", wide, code);
  EXPECT_EQ(wide, 40000);
  EXPECT_EQ(code, 0);
  Val("$9C40", wide, code);
  EXPECT_EQ(wide, 40000);
  Val("2147483648", wide, code);
  EXPECT_EQ(wide, 0);
  EXPECT_EQ(code, 10);
}

TEST(BoundedString, ADecimalValueBeyond16BitsStopsWithARangeError) {
  const char* const texts[] = {"40000", "-32769", "-$FFFF"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text runs in a child process that must exit with range-check code 201; "-$FFFF" has a
    // minus, so it gets no low-bit wrap.
    EXPECT_EXIT(
        {
          std::int16_t value;
          std::int16_t code;
          Val(text, value, code);
        },
        ::testing::ExitedWithCode(201), "");
  }
}

TEST(BoundedString, ALengthWrittenThroughPositionZeroSetsTheValue) {
  String<10> s;
  s[1] = 'x';
  s[2] = 'y';
  s[3] = 'z';
  // Characters written past the length leave it at 0 until position 0 is set.
  EXPECT_EQ(Length(s), 0);
  s[0] = Chr(3);
  EXPECT_EQ(Str(s), "xyz");
  s[0] = Chr(2);
  EXPECT_EQ(Str(s), "xy");
  // A length byte above the capacity never reaches beyond the string.
  s[0] = Chr(200);
  EXPECT_EQ(Length(s), 10);
}

TEST(BoundedString, PositionsOutsideTheStringAndCodesAboveAByteStop) {
  EXPECT_EXIT(
      {
        String<10> s;
        s[11] = 'a';
      },
      ::testing::ExitedWithCode(201), "");
  EXPECT_EXIT({ Chr(256); }, ::testing::ExitedWithCode(201), "");
}

// Reading strings from a text file that delivers given bytes.
using StringInput = rt::testing::InputPipeTest;

TEST_F(StringInput, AReadStopsAtTheCapacityOrAtTheLineEnd) {
  struct Case {
    std::string input;
    std::string first;  // a String<10> read
    std::string next;   // a String<255> read after ReadLn
  };
  // A String<10> read stops at the capacity, CR, LF, CR LF, Ctrl+Z or NUL; ReadLn then skips the
  // rest of the line, and nothing after Ctrl+Z is read.
  const Case cases[] = {
      {"abcdefghijklmno\r\nxyz\r\n", "abcdefghij", "xyz"},
      {"  a b  \r\nnext", "  a b  ", "next"},
      {"\r\nsecond\r\n", "", "second"},
      {"lone cr\rafter\r\n", "lone cr", "after"},
      {"lf only\nafter", "lf only", "after"},
      {"end\x1A"
       "hidden",
       "end", ""},
      {"nul\0rest\nz"s, "nul", "z"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Open(c.input);
    String<10> first = "old";
    ShortString next = "old";
    ReadLn(f_, first);
    Read(f_, next);
    EXPECT_EQ(Str(first), c.first);
    EXPECT_EQ(Str(next), c.next);
    // No case, the empty input included, leaves an I/O error pending.
    EXPECT_EQ(InOutRes, 0);
  }
}

TEST_F(StringInput, ReadsOnOneLineGoOnWhereTheLastStopped) {
  Open("abcdefghijklmno\r\n");
  String<10> a, b;
  Read(f_, a, b);
  EXPECT_EQ(Str(a), "abcdefghij");
  // The second read picks up at position 11 of the same line.
  EXPECT_EQ(Str(b), "klmno");
  Read(f_, a);
  EXPECT_EQ(Str(a), "");
}

TEST_F(StringInput, APendingErrorLeavesTheStringEmptyAndTheLineUnread) {
  Open("text\r\n");
  String<10> s = "old";
  // A pending error (106) makes ReadItem leave the string empty and the line unread, so once it is
  // cleared the same "text" is read.
  InOutRes = 106;
  detail::ReadItem(f_, s);
  EXPECT_EQ(Str(s), "");
  InOutRes = 0;
  detail::ReadItem(f_, s);
  EXPECT_EQ(Str(s), "text");
}

TEST_F(StringInput, AWholeLineOf255CharactersFits) {
  // Of a 300-character line a ShortString keeps the first 255.
  Open(std::string(300, 'a') + "\r\n");
  ShortString s;
  detail::ReadItem(f_, s);
  EXPECT_EQ(Length(s), 255);
  EXPECT_EQ(Str(s), std::string(255, 'a'));
}

}  // namespace
}  // namespace rt
