#include "runtime/realfunc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "runtime/realfmt.h"
#include "runtime/system.h"
#include "runtime/system_api.h"

namespace rt {
namespace {

using detail::kUnset;
using detail::RealKind;
using detail::RealText;
using detail::StartProgram;
using detail::StoreReal;

// A 64-bit real as the programs hold it, widened exactly.
long double Dbl(double value) { return static_cast<long double>(value); }

std::string Text(Extended value, int width = kUnset, int decimals = kUnset) {
  return std::string(
      RealText(value, width, decimals, RealKind::Extended).view());
}

TEST(RealFunctions, ExactResults) {
  EXPECT_EQ(Abs(Dbl(-2.13)), Dbl(2.13));
  EXPECT_EQ(Abs(-0.0L), 0.0L);
  EXPECT_FALSE(detail::BitsOf(Abs(-0.0L)).negative());
  EXPECT_EQ(Sqr(-3.0L), 9.0L);
  EXPECT_EQ(Sqrt(16.0L), 4.0L);
  EXPECT_EQ(Sqrt(0.0L), 0.0L);
  EXPECT_EQ(Sqrt(2.0L), std::sqrt(2.0L));  // both correctly rounded
  EXPECT_EQ(Pi(), 3.141592653589793238462643383279502884L);
  EXPECT_EQ(Ln(1.0L), 0.0L);
  EXPECT_EQ(Exp(0.0L), 1.0L);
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
  EXPECT_EQ(Text(Abs(Dbl(-2.13))), " 2.1299999999999999E+0000");
  EXPECT_EQ(Text(Exp(3.0L * Ln(Dbl(4.56))), 6, 2), " 94.82");
  EXPECT_EQ(Text(Exp(Ln(Dbl(4.56)) / 3.0L), 6, 2), "  1.66");
  EXPECT_EQ(Text(Exp(3.0L * Ln(2.0L)), 5, 2), " 8.00");
  EXPECT_EQ(Text(Exp(0.5L * Ln(2.0L)), 5, 2), " 1.41");
  EXPECT_EQ(Text(Exp(-2.0L * Ln(2.0L)), 5, 2), " 0.25");
  EXPECT_EQ(Text(Sqrt(2.0L), 10, 2), "      1.41");
  // 10^400 lies inside the 80-bit range.
  const Extended big = Exp(400.0L * Ln(10.0L));
  EXPECT_GT(big, 0.999e400L);
  EXPECT_LT(big, 1.001e400L);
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
      {"square root of -1", [] { return Sqrt(-1.0L); }, 207},
      {"square root of -1e-4000", [] { return Sqrt(-1e-4000L); }, 207},
      {"logarithm of 0", [] { return Ln(0.0L); }, 200},
      {"logarithm of -0", [] { return Ln(-0.0L); }, 200},
      {"logarithm of -1", [] { return Ln(-1.0L); }, 207},
      {"exponential of 12000", [] { return Exp(12000.0L); }, 205},
      {"exponential of 1e4932", [] { return Exp(1e4932L); }, 205},
      {"10^400 stored as a 64-bit real",
       [] { return Extended(StoreReal(Exp(400 * Ln(10.0L)))); }, 205},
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
  EXPECT_EXIT(
      RunAsProgram([] {
        const long double tiny = std::numeric_limits<long double>::denorm_min();
        if (Exp(-12000.0L) != 0 || Exp(-1e4000L) != 0 ||
            !detail::BitsOf(Sqrt(-0.0L)).negative() || !(Ln(tiny) < -11355) ||
            Sqrt(tiny) <= 0 || Ln(1e4932L) <= 11355)
          Halt(1);
      }),
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rt
