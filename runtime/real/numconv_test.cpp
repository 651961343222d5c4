#include "runtime/real/numconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "runtime/platform/platform.h"
#include "runtime/testing/real_values.h"

namespace rt {
namespace {

using namespace detail;
using rt::testing::Bits;

TEST(ParseInteger, Accepted) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"42", 42},
      {"  42", 42},
      {"\t 42", 42},
      {"+7", 7},
      {"-0", 0},
      {"0", 0},
      {"007", 7},
      {"000", 0},
      {"$1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"%101", 5},
      {"&17", 15},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      // Prefixed values use all 32 bits, read as two's complement.
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"%11111111111111111111111111111111", -1},
      {"&37777777777", -1},
      {"-$FFFFFFFF", 1},
      {"$00000000FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    const IntConversion result = ParseInteger(c.text);
    EXPECT_EQ(result.errorPos, 0) << '"' << c.text << '"';
    EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, RejectedWithPosition) {
  const struct {
    const char* text;
    int errorPos;
  } cases[] = {
      {"", 1},
      {"   ", 4},
      {"-", 2},
      {"+", 2},
      {"$", 2},
      {"0x", 3},
      {"-0x", 4},
      {"12abc", 3},
      {"1.5", 2},
      {"1e3", 2},
      {"--5", 2},
      {"42 ", 3},
      {" 42 ", 4},
      {"4x2", 2},
      {"A", 1},
      {"$1G", 3},
      {"%102", 4},
      {"&18", 3},
      {"0x-1", 3},
      // Overflow is reported at the digit that causes it.
      {"2147483648", 10},
      {"-2147483649", 11},
      {"99999999999", 10},
      {"$100000000", 10},
  };
  for (const auto& c : cases) {
    const IntConversion result = ParseInteger(c.text);
    EXPECT_EQ(result.errorPos, c.errorPos) << '"' << c.text << '"';
    EXPECT_EQ(result.value, 0) << '"' << c.text << '"';
  }
}

// Equal values with equal signs, so that -0 and 0 differ.
bool SameReal(Extended a, Extended b) {
  return a == b && detail::BitsOf(a).negative() == detail::BitsOf(b).negative();
}

TEST(ParseReal, Accepted) {
  const struct {
    const char* text;
    Extended value;
  } cases[] = {
      {"3.5", 3.5},
      {"3.", 3.0},
      {".5", 0.5},
      {"+.5", 0.5},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      // The correctly rounded quotients are the nearest 80-bit values.
      {"2.5e-2", Extended(1) / 40},
      {"  -12.25", -12.25},
      {"\t7", 7.0},
      {"0.1", Extended(1) / 10},
      {"-0", -0.0},
      {"007.50", 7.5},
      {"1e0", 1.0},
      {"0e5", 0.0},
  };
  for (const auto& c : cases) {
    const RealConversion result = ParseReal(c.text);
    EXPECT_EQ(result.errorPos, 0) << '"' << c.text << '"';
    EXPECT_FALSE(result.overflow) << '"' << c.text << '"';
    EXPECT_TRUE(SameReal(result.value, c.value))
        << '"' << c.text << "\" gave " << static_cast<double>(result.value);
  }
}

TEST(ParseReal, RejectedWithPosition) {
  const struct {
    const char* text;
    int errorPos;
  } cases[] = {
      {"", 1},
      {"-", 2},
      {"3,5", 2},
      {".", 2},
      {"e5", 1},
      {"1e", 3},
      {"1e+", 4},
      {"1.5x", 4},
      {"1.5.2", 4},
      {"--1", 2},
      {" 1 ", 3},
      {"1e5.0", 4},
      {"+.e1", 3},
      // A malformed text is refused before its exponent is looked at.
      {"1e5000x", 7},
  };
  for (const auto& c : cases) {
    const RealConversion result = ParseReal(c.text);
    EXPECT_EQ(result.errorPos, c.errorPos) << '"' << c.text << '"';
    EXPECT_FALSE(result.overflow) << '"' << c.text << '"';
    EXPECT_EQ(result.value, 0) << '"' << c.text << '"';
  }
}

// The digits are summed one by one, sum * 10 + digit, each step rounded to
// 80 bits, and the sum divided by the power of ten of the fraction digits:
// also where the sum passes 2^64 and the steps start rounding.
TEST(ParseReal, SumsTheDigitsStepByStep) {
  const struct {
    const char* integer;
    const char* fraction;
  } cases[] = {
      {"18446744073709551615", ""},   // 2^64 - 1
      {"18446744073709551616", ""},   // 2^64
      {"1844674407370955161", "7"},   // 2^64 + 1 across the point
      {"99999999999999999999", "9"},  // beyond 2^64 before the point
      {"123456789012345678", "901234567890123"},
      {"0", "000000000000000000000012345678901234567891"},
      {"36893488147419103235", "25"},  // 2^65 + 3: steps that round
  };
  for (const auto& c : cases) {
    Extended sum = 0;
    for (const char* d = c.integer; *d != '\0'; ++d)
      sum = sum * 10 + (*d - '0');
    Extended power = 1;
    for (const char* d = c.fraction; *d != '\0'; ++d) {
      sum = sum * 10 + (*d - '0');
      power = power * 10;
    }
    const std::string text = std::string(c.integer) + "." + c.fraction;
    EXPECT_TRUE(SameReal(ParseReal(text).value, sum / power)) << text;
  }
}

// A text's value as the steps give it: the digits summed one by one, the
// sum divided by the power of ten of the fraction digits, then multiplied or
// divided by that of the exponent, each step rounded to 80 bits.
Extended Stepwise(const std::string& integer, const std::string& fraction,
                  int exponent) {
  const auto power = [](std::size_t count) {
    Extended p = 1;
    for (std::size_t i = 0; i < count; ++i) p = p * 10;
    return p;
  };
  Extended sum = 0;
  for (const char d : integer + fraction) sum = sum * 10 + (d - '0');
  sum = sum / power(fraction.size());
  const Extended scale = power(static_cast<std::size_t>(std::abs(exponent)));
  return exponent < 0 ? sum / scale : sum * scale;
}

// Texts whose steps round nothing take a shorter way to the same value:
// short sums, sums that are multiples of powers of five, and the edges where
// a step starts to round (a product past 2^64, a quotient with a remainder).
TEST(ParseReal, ExactTextsGiveTheStepwiseValue) {
  const struct {
    const char* integer;
    const char* fraction;
    int exponent;
  } edges[] = {
      {"18446744073709551615", "", 0},   // 2^64 - 1
      {"3689348814741910323", "", 1},    // times 5 just below 2^64
      {"3689348814741910324", "", 1},    // times 5 past it
      {"7450580596923828125", "", -27},  // 5^27 over 10^27
      {"7450580596923828125", "", -28},
      {"1", "", 27},
      {"1", "", 28},
      {"0", "0000000000000000000000000001", 0},
      {"", "7450580596923828125", 0},  // 5^27 over 10^19
      {"12", "5", 3},
      {"0", "", 30},
      {"", "25", -26},
  };
  for (const auto& c : edges) {
    const std::string text = std::string(c.integer) + "." + c.fraction + "e" +
                             std::to_string(c.exponent);
    EXPECT_TRUE(SameReal(ParseReal(text).value,
                         Stepwise(c.integer, c.fraction, c.exponent)))
        << text;
  }
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    std::string digits = std::to_string(rng() % 100000000);
    if (rng() % 2 == 0) digits += std::string(rng() % 4, '0');
    if (rng() % 2 == 0) digits = std::to_string(5 * (rng() % 1000000)) + "25";
    const std::size_t point = rng() % (digits.size() + 1);
    const std::string integer = digits.substr(0, point);
    const std::string fraction = digits.substr(point);
    const int exponent = static_cast<int>(rng() % 61) - 30;
    const std::string text =
        integer + "." + fraction + "E" + std::to_string(exponent);
    ASSERT_TRUE(
        SameReal(ParseReal(text).value, Stepwise(integer, fraction, exponent)))
        << text;
  }
}

// The power of ten is built by repeated multiplication and the sum divided
// by it, so the result is not always the 80-bit value nearest the decimal.
TEST(ParseReal, ComputesStepByStep) {
  Extended power = 1;
  for (int i = 0; i < 400; ++i) power *= 10;
  const Extended stepwise = 1 / power;
  // Else this case would prove nothing: 1e-400 correctly rounded.
  ASSERT_NE(stepwise, Bits(0x3ACE, 0x95FE7E07C91EFAFA));
  EXPECT_EQ(ParseReal("1e-400").value, stepwise);
}

TEST(ParseReal, Overflow) {
  const std::string manyNines(5000, '9');
  const std::string tinyFraction = "0." + std::string(5000, '0') + "1";
  const char* const cases[] = {
      "1e4933",
      "-1e4933",
      "1e-4933",
      "1e-4950",
      "0e5000",
      "9e4932",
      "1e99999999999999999999",
      manyNines.c_str(),
      tinyFraction.c_str(),
  };
  for (const char* text : cases) {
    const RealConversion result = ParseReal(text);
    EXPECT_TRUE(result.overflow) << text;
    EXPECT_EQ(result.errorPos, 0) << text;
  }
}

TEST(ParseReal, LargestAndSmallestExponents) {
  const RealConversion large = ParseReal("1e4932");
  EXPECT_FALSE(large.overflow);
  EXPECT_LE(large.value, detail::kMaxExtended);
  EXPECT_GT(large.value, Bits(0x7FFE, 0xD6F59CFA9996639C));  // 9.99e4931

  const RealConversion small = ParseReal("1e-4932");
  EXPECT_FALSE(small.overflow);
  EXPECT_GT(small.value, 0);
  EXPECT_LT(small.value, Bits(0x0000, 0x2673BE4346EBDB61));  // 1.01e-4932
}

#ifndef _WIN32
// Out of the compiler's sight, so that the product is formed at run time.
[[gnu::noinline]] Extended Times10(Extended x) {
  asm volatile("" : "+m"(x));
  return x * 10;
}

// The process ends by the processor's trap, or by the run-time error that
// the software unit raises instead.
bool StoppedByOverflow(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == 205);
}

// Makes sure the traps are really armed, so that the test below means
// something. (On Windows an untrapped fault ends in the system's crash
// handling instead; the programs' own fault transcripts show the traps
// armed there.)
TEST(NumconvDeathTest, TrappedOverflowKillsTheProcess) {
  EXPECT_EXIT(
      {
        detail::FloatTrapGuard traps;
        // Using the product makes the pending trap go off.
        std::exit(Times10(detail::kMaxExtended) > 0 ? 0 : 1);
      },
      StoppedByOverflow, "");
}
#endif

// No text may make the conversions raise a trapped exception.
TEST(NumconvDeathTest, RaisesNoTrappedExceptions) {
  const std::string longest(255, '9');
  const std::string longFraction = "0." + std::string(253, '3');
  const std::string manyNines(5000, '9');
  const std::string hugeTimesPower = std::string(200, '9') + "e4900";
  const char* const texts[] = {
      "1e4932",
      "9e4932",
      "1e-4950",
      "1e4933",
      "-1e4933",
      "1e-4932",
      "0e4932",
      "4e-4951",
      ".",
      "$FFFFFFFF",
      "99999999999",
      "-2147483649",
      "1.18973149535723176503e4932",
      "99999999999999999999999999",
      longest.c_str(),
      longFraction.c_str(),
      manyNines.c_str(),
      hugeTimesPower.c_str(),
  };
  EXPECT_EXIT(
      {
        detail::FloatTrapGuard traps;
        for (const char* text : texts) {
          ParseReal(text);
          ParseInteger(text);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rt
