/*
 * Checks IntegerText on zero, signs, powers of ten and both 32-bit extremes, and that Append stops
 * at kMaxItemLength.
 */
#include "runtime/itemtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rt::detail {
namespace {

TEST(IntegerText, Values) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {-100, "-100"},
      {12345, "12345"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntegerText(c.value).view(), c.text) << c.value;
  }
}

TEST(ItemText, AppendStopsAtTheLongestItem) {
  ItemText text;
  // After 250 characters there is room for only 5 of the 10 appended, and a further append adds
  // nothing.
  Append(text, std::string(250, 'a'));
  Append(text, "0123456789");
  EXPECT_EQ(text.view(), std::string(250, 'a') + "01234");
  Append(text, "x");
  EXPECT_EQ(text.length, kMaxItemLength);
}

}  // namespace
}  // namespace rt::detail
