/*
 * Checks IOErrorCode on pairs of operating-system code and expected I/O code.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <utility>

namespace rt::detail {
namespace {

TEST(IOErrorCodes, OperatingSystemCodesAreMapped) {
  // 19, 21 and 31 shift to 150, 152 and 162; 32, 145 and 183 become 5; others pass unchanged.
  const std::pair<std::uint16_t, std::uint16_t> cases[] = {
      {2, 2},  {3, 3},   {5, 5},   {18, 18}, {19, 150},  {21, 152}, {31, 162},
      {32, 5}, {145, 5}, {183, 5}, {87, 87}, {123, 123}, {1, 1},    {112, 112}};
  for (auto [os, code] : cases)
    EXPECT_EQ(IOErrorCode(static_cast<platform::OsError>(os)), code) << os;
}

}  // namespace
}  // namespace rt::detail
