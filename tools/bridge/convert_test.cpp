#include "tools/bridge/convert.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace bridge {
namespace {

std::string Convert(Direction direction, const std::string& text) {
  Converter c(direction);
  EXPECT_TRUE(c.ok());
  std::string out;
  c.Feed(text, out);
  return out;
}

struct TypedCase {
  const char* name;
  std::string utf8;
  std::string cp852;
};

class TypedText : public testing::TestWithParam<TypedCase> {};

// Typed text reaches the program the same however the terminal splits it
// into reads: whole, one byte at a time, and cut at every point.
TEST_P(TypedText, ArrivesAsCodePage852HoweverSplit) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(Convert(Direction::kUtf8ToCp852, c.utf8), c.cp852);

  Converter bytewise(Direction::kUtf8ToCp852);
  std::string out;
  for (char b : c.utf8) bytewise.Feed({&b, 1}, out);
  EXPECT_EQ(out, c.cp852) << "byte by byte";

  for (std::size_t cut = 1; cut < c.utf8.size(); ++cut) {
    Converter split(Direction::kUtf8ToCp852);
    std::string two;
    split.Feed(c.utf8.substr(0, cut), two);
    split.Feed(c.utf8.substr(cut), two);
    EXPECT_EQ(two, c.cp852) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, TypedText,
    testing::Values(
        TypedCase{"accents", "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ",
                  "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB "
                  "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB"},
        TypedCase{"control keys pass unchanged", "\x03\x04\r\x7F\x1B[A",
                  "\x03\x04\r\x7F\x1B[A"},
        TypedCase{"a character code page 852 lacks is one question mark",
                  "a€b😀c", "a?b?c"},
        TypedCase{"bytes that are no character", "\x80x\xC3(\xFF",
                  "?x?(?"}),
    [](const testing::TestParamInfo<TypedCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(Bridge, IncompleteCharacterWaitsForItsRest) {
  Converter c(Direction::kUtf8ToCp852);
  std::string out;
  c.Feed("x\xC5", out);
  EXPECT_EQ(out, "x");
  c.Feed("\x91", out);  // ő
  EXPECT_EQ(out, "x\x8B");
}

// Every code page 852 byte has a character: output never turns into '?',
// and typing that character back gives the same byte.
TEST(Bridge, EveryCodePage852ByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Convert(Direction::kCp852ToUtf8, all);
  EXPECT_EQ(Convert(Direction::kUtf8ToCp852, utf8), all);
  EXPECT_EQ(Convert(Direction::kCp852ToUtf8, "M\xFBveletek: val\xA2s"),
            "Műveletek: valós");
}

}  // namespace
}  // namespace bridge
