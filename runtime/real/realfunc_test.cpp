#include "runtime/realfunc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/system.h"
#include "runtime/testing/real_values.h"
#include "runtime/testing/system_api.h"

namespace rt {
namespace {

using detail::StartProgram;
using detail::StoreDouble;

using rt::testing::Bits;
using rt::testing::Dbl;
using rt::testing::RealString;

const Extended kTiny = Bits(0x0C17, 0x9C3D73864F3805C0);  // 1e-4000
const Extended kHuge = Bits(0x7FFE, 0xD72CB2A95C7EF6CD);  // 1e4932

TEST(RealFunctions, ExactResults) {
  EXPECT_EQ(Abs(Dbl(-2.13)), Dbl(2.13));
  EXPECT_EQ(Abs(Dbl(-0.0)), 0);
  EXPECT_FALSE(detail::BitsOf(Abs(Dbl(-0.0))).negative());
  EXPECT_EQ(Sqr(Dbl(-3)), 9);
  EXPECT_EQ(Sqrt(Dbl(16)), 4);
  EXPECT_EQ(Sqrt(Dbl(0)), 0);
  // The correctly rounded square root of 2.
  EXPECT_EQ(Sqrt(Dbl(2)), Bits(0x3FFF, 0xB504F333F9DE6484));
  // π rounded to 64 bits: 3.1415926535897932385.
  EXPECT_EQ(Pi(), Bits(0x4000, 0xC90FDAA22168C235));
  EXPECT_EQ(Ln(Dbl(1)), 0);
  EXPECT_EQ(Exp(Dbl(0)), 1);
}

// The reference is the C library's long double functions, where long double
// is the 80-bit format itself.
#if LDBL_MANT_DIG == 64
// ln and exp agree with the library's to within a few units in the last
// place of the 64-bit significand; exp's error grows with its argument, as
// the whole part of x * log2 e takes significand bits from the fraction.
TEST(RealFunctions, LogarithmAndExponentialAreAccurate) {
  const long double args[] = {1e-4000L, 1e-300L, 0.001L, 0.5L,   1.5L,   2.0L,
                              4.56L,    10.0L,   1e10L,  1e300L, 1e4000L};
  for (long double x : args) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_LE(std::fabs(static_cast<long double>(Ln(x)) - std::log(x)),
              std::fabs(std::log(x)) * 4e-19L);
  }
  const long double exps[] = {-11000.0L, -700.0L, -1.0L, -1e-10L, 1e-10L,
                              0.5L,      1.0L,    2.5L,  100.0L,  11000.0L};
  for (long double x : exps) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_LE(std::fabs(static_cast<long double>(Exp(x)) / std::exp(x) - 1),
              (1 + std::fabs(x)) * 4e-19L);
  }
}
#endif

// The results the programs print, in their 80-bit forms.
TEST(RealFunctions, PrintedResults) {
  EXPECT_EQ(RealString(Abs(Dbl(-2.13))), " 2.1299999999999999E+0000");
  EXPECT_EQ(RealString(Exp(Dbl(3) * Ln(Dbl(4.56))), 6, 2), " 94.82");
  EXPECT_EQ(RealString(Exp(Ln(Dbl(4.56)) / Dbl(3)), 6, 2), "  1.66");
  EXPECT_EQ(RealString(Exp(Dbl(3) * Ln(Dbl(2))), 5, 2), " 8.00");
  EXPECT_EQ(RealString(Exp(Dbl(0.5) * Ln(Dbl(2))), 5, 2), " 1.41");
  EXPECT_EQ(RealString(Exp(Dbl(-2) * Ln(Dbl(2))), 5, 2), " 0.25");
  EXPECT_EQ(RealString(Sqrt(Dbl(2)), 10, 2), "      1.41");
  // 10^400 lies inside the 80-bit range.
  const Extended big = Exp(Dbl(400) * Ln(Dbl(10)));
  EXPECT_GT(big, Bits(0x452F, 0xDA3E52AA216FF1B6));  // 0.999e400
  EXPECT_LT(big, Bits(0x452F, 0xDAAE2CE775D00215));  // 1.001e400
}

// Runs `body` as a program does, with the runtime's start (its fault
// mapping and floating-point settings); the run-time error report, which
// goes to standard output, is sent to standard error for the check.
template <class Body>
void RunAsProgram(Body body) {
#ifdef _WIN32
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
#else
  dup2(2, 1);
#endif
  StartProgram();
  body();
  Halt(0);
}

// A value the compiler must really compute.
Extended sink;

struct Stop {
  const char* what;
  Extended (*compute)();
  int code;
};

TEST(RealFunctionsDeathTest, BadArgumentsStopWithTheirRunTimeErrors) {
  static const Stop stops[] = {
      {"square root of -1", [] { return Sqrt(Dbl(-1)); }, 207},
      {"square root of -1e-4000", [] { return Sqrt(-kTiny); }, 207},
      {"logarithm of 0", [] { return Ln(Dbl(0)); }, 200},
      {"logarithm of -0", [] { return Ln(Dbl(-0.0)); }, 200},
      {"logarithm of -1", [] { return Ln(Dbl(-1)); }, 207},
      {"exponential of 12000", [] { return Exp(Dbl(12000)); }, 205},
      {"exponential of 1e4932", [] { return Exp(kHuge); }, 205},
      {"10^400 stored as a 64-bit real",
       [] { return Extended(StoreDouble(Exp(400 * Ln(Dbl(10))))); }, 205},
  };
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.what);
    EXPECT_EXIT(RunAsProgram([&] { sink = s.compute(); }),
                ::testing::ExitedWithCode(s.code),
                "^Runtime error " + std::to_string(s.code) +
                    " at \\$\\w\\w\\w\\w\\w\\w\\w\\w\\s");
  }
}

TEST(RealFunctionsDeathTest, EdgeArgumentsDoNotTrap) {
  EXPECT_EXIT(RunAsProgram([] {
                const Extended denormMin = Bits(0, 1);
                const Extended minus1e4000 = Bits(0xF3E6, 0xD1BA8323FE558C61);
                if (Exp(Dbl(-12000)) != 0 || Exp(minus1e4000) != 0 ||
                    !detail::BitsOf(Sqrt(Dbl(-0.0))).negative() ||
                    !(Ln(denormMin) < -11355) || Sqrt(denormMin) <= 0 ||
                    Ln(kHuge) <= 11355)
                  Halt(1);
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rt
