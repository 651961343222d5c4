#include "tools/bridge/convert.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace bridge {
namespace {

struct TypedCase {
  const char* name;
  std::string utf8;
  std::string cp852;
};

class TypedText : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, BecomesCodePage852) {
  EXPECT_EQ(ToCp852(GetParam().utf8), GetParam().cp852);
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, TypedText,
    testing::Values(
        TypedCase{"accents", "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ",
                  "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB "
                  "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB"},
        TypedCase{"control bytes pass unchanged", "\x03\x04\r\x7F\t",
                  "\x03\x04\r\x7F\t"},
        TypedCase{"a character code page 852 lacks is one question mark",
                  "a€b😀c", "a?b?c"},
        // A broken sequence costs only its own bytes: the '(' after a lone
        // lead byte survives.
        TypedCase{"bytes that are no character", "\x80x\xC3(\xFF", "?x?(?"},
        TypedCase{"a character cut off at the end", "ab\xC5", "ab?"},
        // An overlong 'A', an overlong NUL and a surrogate are no
        // characters; each of their bytes is one '?'.
        TypedCase{"forbidden forms", "\xE0\x81\x81|\xC0\x80|\xED\xA0\x80",
                  "???|??|???"}),
    [](const testing::TestParamInfo<TypedCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Every code page 852 byte has a character: output never turns into '?',
// and typing that character back gives the same byte.
TEST(Bridge, EveryCodePage852ByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = ToUtf8(all);
  EXPECT_EQ(ToCp852(utf8), all);
  EXPECT_EQ(ToUtf8("M\xFBveletek: val\xA2s \xDB"), "Műveletek: valós █");
}

}  // namespace
}  // namespace bridge
