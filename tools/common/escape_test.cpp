/*
 * Checks Escaped case by case: plain ASCII and line feeds pass unchanged, a backslash and control
 * bytes become upper-case \xHH, and bytes from 0x80 up are escaped unless kKept is asked.
 */
#include "tools/common/escape.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(Escaped, ShowsEveryByteThatIsNotPlainAsHex) {
  // Each case gives the input bytes, the handling of high bytes and the exact text expected.
  const struct {
    std::string_view bytes;
    HighBytes high;
    std::string_view shown;
  } cases[] = {
      {"plain text 123\n", HighBytes::kEscaped, "plain text 123\n"},
      {"a\\b", HighBytes::kEscaped, "a\\x5Cb"},
      {std::string_view("\0\r\t\x1b\x7f", 5), HighBytes::kEscaped,
       "\\x00\\x0D\\x09\\x1B\\x7F"},
      {"\xb5r \xc3\xa1", HighBytes::kEscaped, "\\xB5r \\xC3\\xA1"},
      {"\xc3\xa1r", HighBytes::kKept, "\xc3\xa1r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.bytes, c.high), c.shown);
}

}  // namespace
}  // namespace tools
