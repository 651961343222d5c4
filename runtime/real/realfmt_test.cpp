#include "runtime/real/realfmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/platform/platform.h"
#include "runtime/testing/real_values.h"

namespace rt {
namespace {

using namespace detail;

constexpr RealKind kDouble = RealKind::kDouble;
constexpr RealKind kExtended = RealKind::kExtended;

using rt::testing::Bits;
using rt::testing::Dbl;
using rt::testing::RealString;

// The extremes and the special values of the 80-bit format.
const Extended kLargest = detail::kMaxExtended;
const Extended kSmallestNormal = Bits(0x0001, 0x8000000000000000);
const Extended kSmallestDenormal = Bits(0x0000, 0x0000000000000001);
const Extended kInfinity = Bits(0x7FFF, 0x8000000000000000);
const Extended kQuietNaN = Bits(0x7FFF, 0xC000000000000000);
const Extended kSignalingNaN = Bits(0x7FFF, 0xA000000000000000);
// 1e36 rounded to 64 bits.
const Extended k1e36 = Bits(0x4076, 0xC097CE7BC90715B3);

struct RealCase {
  Extended value;
  int width;
  int decimals;
  RealKind kind;
  const char* text;
};

void ExpectTexts(const RealCase* begin, const RealCase* end) {
  for (const RealCase* c = begin; c != end; ++c) {
    EXPECT_EQ(RealString(c->value, c->width, c->decimals, c->kind), c->text)
        << "value " << static_cast<double>(c->value) << " width " << c->width
        << " decimals " << c->decimals;
  }
}

template <std::size_t N>
void ExpectTexts(const RealCase (&cases)[N]) {
  ExpectTexts(cases, cases + N);
}

TEST(RealText, FixedForm) {
  const RealCase cases[] = {
      {Dbl(1234.567), 12, 2, kDouble, "     1234.57"},
      {Dbl(3.14159), 6, 2, kDouble, "  3.14"},
      {Dbl(-12.345), 6, 2, kDouble, "-12.35"},
      {Dbl(-1234.5678), 10, 3, kDouble, " -1234.568"},
      {Dbl(99.96), 5, 1, kDouble, "100.0"},
      {Dbl(7.25), 3, 1, kDouble, "7.3"},
      {Dbl(2.5), 4, 0, kDouble, "   3"},
      {Dbl(-2.5), 4, 0, kDouble, "  -3"},
      {Dbl(0.4), 4, 0, kDouble, "   0"},
      {Dbl(0.005), 6, 2, kDouble, "  0.01"},
      {Dbl(0.004), 6, 2, kDouble, "  0.00"},
      {Dbl(-0.004), 8, 2, kDouble, "   -0.00"},
      {Dbl(12345678.9), 8, 2, kDouble, "12345678.90"},
      {Dbl(1e20), 6, 2, kDouble, "100000000000000000000.00"},
      {Dbl(123456789012345678.0), 6, 2, kDouble, "123456789012345700.00"},
      // A carry out of the leading digit, without integer digits.
      {Dbl(0.996), 0, 2, kDouble, "1.00"},
      {Dbl(0.006), 0, 2, kDouble, "0.01"},
      {Dbl(0.00001), 0, 5, kDouble, "0.00001"},
      {Dbl(0.00001), 0, 4, kDouble, "0.0000"},
      {Dbl(0), 0, 2, kDouble, "0.00"},
      {Dbl(0), 0, 0, kDouble, "0"},
  };
  ExpectTexts(cases);
}

TEST(RealText, DefaultAndExponentForms) {
  const RealCase cases[] = {
      {Dbl(1.5), kUnset, kUnset, kDouble, " 1.500000000000000E+000"},
      {Dbl(-2), kUnset, kUnset, kDouble, "-2.000000000000000E+000"},
      {Dbl(0), kUnset, kUnset, kDouble, " 0.000000000000000E+000"},
      {Dbl(12.56), kUnset, kUnset, kDouble, " 1.256000000000000E+001"},
      {Dbl(123.456), kUnset, kUnset, kDouble, " 1.234560000000000E+002"},
      {Dbl(0.00001), kUnset, kUnset, kDouble, " 1.000000000000000E-005"},
      {Dbl(1.0 / 3), kUnset, kUnset, kDouble, " 3.333333333333333E-001"},
      {Dbl(1.5), kUnset, kUnset, kExtended, " 1.5000000000000000E+0000"},
      {Dbl(1.0 / 3), kUnset, kUnset, kExtended, " 3.3333333333333331E-0001"},
      {Dbl(-2.13), kUnset, kUnset, kExtended, "-2.1299999999999999E+0000"},
      {Dbl(1.5), 12, kUnset, kDouble, " 1.5000E+000"},
      {Dbl(1.5), 8, kUnset, kDouble, " 1.5E+000"},
      {Dbl(9.999), 9, kUnset, kDouble, " 1.00E+001"},
      {Dbl(1.5), 10, kUnset, kDouble, " 1.50E+000"},
      {Dbl(1.5), 12, kUnset, kExtended, " 1.500E+0000"},
      {Dbl(1.5), 3, kUnset, kExtended, " 1.5E+0000"},
      // A width above the default only adds blanks.
      {Dbl(1.5), 30, kUnset, kDouble, "        1.500000000000000E+000"},
      // The ends of the 64-bit range.
      {Dbl(1e-300), kUnset, kUnset, kDouble, " 1.000000000000000E-300"},
      {Dbl(std::numeric_limits<double>::max()), kUnset, kUnset, kDouble,
       " 1.797693134862316E+308"},
  };
  ExpectTexts(cases);
}

// Values that are exactly halfway are rounded by adding half a unit in 80-bit
// arithmetic, which goes either way; values stored below the tie go down.
TEST(RealText, HalfwayValues) {
  const RealCase cases[] = {
      {Dbl(0.125), 0, 2, kDouble, "0.12"},
      {Dbl(0.375), 0, 2, kDouble, "0.37"},
      {Dbl(1.125), 0, 2, kDouble, "1.12"},
      {Dbl(100.125), 0, 2, kDouble, "100.12"},
      {Dbl(0.625), 0, 2, kDouble, "0.63"},
      {Dbl(0.25), 0, 1, kDouble, "0.3"},
      {Dbl(0.75), 0, 1, kDouble, "0.8"},
      {Dbl(12.25), 0, 1, kDouble, "12.3"},
      {Dbl(0.5), 0, 0, kDouble, "1"},
      {Dbl(1.5), 0, 0, kDouble, "2"},
      {Dbl(3.5), 0, 0, kDouble, "4"},
      {Dbl(2.675), 0, 2, kDouble, "2.67"},
      {Dbl(1.005), 0, 2, kDouble, "1.00"},
      {Dbl(0.15), 0, 1, kDouble, "0.1"},
  };
  ExpectTexts(cases);
}

TEST(RealText, NegativeValuesKeepTheirSignWhenRoundedToZero) {
  const RealCase cases[] = {
      {Dbl(-0.001), 0, 2, kDouble, "-0.00"},
      {Dbl(-0.0), 0, 2, kDouble, "-0.00"},
      {Dbl(-0.0), kUnset, kUnset, kDouble, "-0.000000000000000E+000"},
  };
  ExpectTexts(cases);
}

// A value within the tolerance below a power of ten counts as reaching it.
TEST(RealText, ValuesJustBelowAPowerOfTen) {
  const RealCase cases[] = {
      {Dbl(0.9999999999999999), kUnset, kUnset, kDouble,
       " 1.000000000000000E+000"},
      {Dbl(999999999999999.9), 0, 2, kDouble, "1000000000000000.00"},
      {Dbl(9.999999999999999e35), 0, 2, kDouble, " 1.000000000000000E+036"},
  };
  ExpectTexts(cases);
}

TEST(RealText, LargeValuesWithDecimalsUseTheExponentForm) {
  const RealCase cases[] = {
      {Dbl(1e36), 6, 2, kDouble, " 1.000000000000000E+036"},
      {Dbl(1.5e40), 10, 5, kDouble, " 1.500000000000000E+040"},
      {k1e36, 0, 2, kExtended, " 1.0000000000000000E+0036"},
      {Dbl(-2.5e100), 0, 0, kDouble, "-2.500000000000000E+100"},
      // Just below 1e36 the fixed form stays, padded with zeros after the
      // 16 significant digits.
      {Dbl(1e35), 0, 2, kDouble, "100000000000000000000000000000000000.00"},
  };
  ExpectTexts(cases);
}

TEST(RealText, DecimalsAreCappedAtTheSignificantDigits) {
  const RealCase cases[] = {
      {Dbl(1.0 / 3), 0, 20, kDouble, "0.3333333333333333"},
      {Extended(1) / 3, 0, 20, kExtended, "0.33333333333333333"},
      {Dbl(2.0 / 3), 0, 17, kDouble, "0.6666666666666666"},
      {Dbl(1.5), 0, 1000, kDouble, "1.5000000000000000"},
      {Dbl(1e-300), 0, 16, kDouble, "0.0000000000000000"},
  };
  ExpectTexts(cases);
}

TEST(RealText, Widths) {
  const RealCase cases[] = {
      {Dbl(3.14159), 0, 2, kDouble, "3.14"},
      {Dbl(3.14159), -5, 2, kDouble, "3.14"},
      // The exponent form is raised to its smallest width; a negative width
      // leaves the full digit count and adds no blanks.
      {Dbl(1.5), 0, kUnset, kDouble, " 1.5E+000"},
      {Dbl(1.5), -1, kUnset, kDouble, " 1.500000000000000E+000"},
      // A negative decimal count asks for the exponent form too.
      {Dbl(1.5), 10, -1, kDouble, " 1.50E+000"},
  };
  ExpectTexts(cases);
}

TEST(RealText, WideFieldsStopAt255Characters) {
  EXPECT_EQ(RealString(Dbl(1.5), 300, 2, kDouble),
            std::string(251, ' ') + "1.50");
  EXPECT_EQ(RealString(Dbl(1.5), 255, 2, kDouble),
            std::string(251, ' ') + "1.50");
}

TEST(RealText, InfinitiesAndNaN) {
  const RealCase cases[] = {
      {kInfinity, kUnset, kUnset, kDouble, "                   +Inf"},
      {-kInfinity, 8, 2, kDouble, "    -Inf"},
      {kQuietNaN, 0, 2, kDouble, "Nan"},
      {kQuietNaN, kUnset, kUnset, kExtended, "                      Nan"},
      {-kQuietNaN, 0, kUnset, kDouble, "Nan"},
  };
  ExpectTexts(cases);
}

// An 80-bit pattern with the integer bit clear (an unnormal) is no number to
// the x87 and must not reach its arithmetic.
TEST(RealText, UnsupportedEncodingIsNaN) {
  const Extended unnormal = detail::FromBits({1, 0x4000});
  EXPECT_EQ(RealString(unnormal, 0, 2, kDouble), "Nan");
}

// Extreme 80-bit values still get their digits right; an exponent too large
// for the 64-bit kind's three digits is written with four.
TEST(RealText, RangeLimits) {
  const RealCase cases[] = {
      {Dbl(std::numeric_limits<double>::denorm_min()), kUnset, kUnset, kDouble,
       " 4.940656458412465E-324"},
      {kLargest, kUnset, kUnset, kExtended, " 1.1897314953572318E+4932"},
      {-kLargest, 0, 2, kDouble, "-1.189731495357232E+4932"},
      {kSmallestDenormal, kUnset, kUnset, kExtended,
       " 3.6451995318824746E-4951"},
      {kSmallestNormal, kUnset, kUnset, kExtended, " 3.3621031431120935E-4932"},
  };
  ExpectTexts(cases);
}

// No value, width or decimal count may make the formatter raise a trapped
// exception.
TEST(RealTextDeathTest, RaisesNoTrappedExceptions) {
  const Extended values[] = {
      Dbl(0.0),
      Dbl(-0.0),
      kLargest,
      -kLargest,
      kSmallestNormal,
      kSmallestDenormal,
      -kSmallestDenormal,
      Dbl(std::numeric_limits<double>::max()),
      Dbl(std::numeric_limits<double>::denorm_min()),
      Dbl(-1e300),
      Dbl(1e-300),
      Bits(0x3FFE, 0xFFFFFFFFFFFFFFFE),  // 0.9999999999999999999
      k1e36,
      kInfinity,
      -kInfinity,
      kQuietNaN,
      kSignalingNaN,
  };
  const int widths[] = {kUnset, -32767, -1, 0, 1, 9, 12, 24, 255, 1000};
  const int decimals[] = {kUnset, -1, 0, 2, 16, 17, 18, 255, 1 << 30};
  EXPECT_EXIT(
      {
        detail::FloatTrapGuard traps;
        std::size_t total = 0;
        for (Extended value : values) {
          for (int width : widths) {
            for (int d : decimals) {
              total += RealText(value, width, d, kDouble).length;
              total += RealText(value, width, d, kExtended).length;
            }
          }
        }
        std::exit(total > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rt
