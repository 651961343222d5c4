#include "runtime/real/soft80.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "runtime/real/soft80_check.h"

namespace rt::soft {
namespace {

constexpr Bits kTwo{detail::kIntegerBit, 0x4000};
constexpr Bits kThree{0xC000000000000000, 0x4000};

// Results that hold on any processor.
TEST(Soft80, KnownResults) {
  Flags f;
  // 1/3 and 2/3 are rounded up in their last bit, the square root of 2 down.
  EXPECT_EQ(Divide(kOne, kThree, f), (Bits{0xAAAAAAAAAAAAAAAB, 0x3FFD}));
  EXPECT_EQ(Divide(kTwo, kThree, f), (Bits{0xAAAAAAAAAAAAAAAB, 0x3FFE}));
  EXPECT_EQ(Sqrt(kTwo, f), (Bits{0xB504F333F9DE6484, 0x3FFF}));
  EXPECT_EQ(f.raised & kTrapped, 0);
  EXPECT_EQ(YLog2X(kOne, kTwo, f), kOne);
  EXPECT_EQ(TwoToTheMinusOne(kOne, f), kOne);
  EXPECT_EQ(f.raised & kTrapped, 0);
}

// Each operation raises the one trapped condition its case calls for.
TEST(Soft80, TrappedConditions) {
  const struct {
    const char* what;
    Bits (*compute)(Flags&);
    std::uint8_t trapped;
  } cases[] = {
      {"0/0", [](Flags& f) { return Divide(Zero(false), Zero(false), f); },
       kInvalid},
      {"1/0", [](Flags& f) { return Divide(kOne, Zero(true), f); },
       kDivideByZero},
      {"max*2", [](Flags& f) { return Multiply(Largest(false), kTwo, f); },
       kOverflow},
      {"sqrt -1", [](Flags& f) { return Sqrt(Negate(kOne), f); }, kInvalid},
      {"inf-inf",
       [](Flags& f) { return Subtract(Infinity(false), Infinity(false), f); },
       kInvalid},
      {"ln 0", [](Flags& f) { return YLog2X(kLn2, Zero(false), f); },
       kDivideByZero},
      {"ln -1", [](Flags& f) { return YLog2X(kLn2, Negate(kOne), f); },
       kInvalid},
      {"unnormal",
       [](Flags& f) {
         return Add(Bits{1, 0x4000}, kOne, f);
       },
       kInvalid},
  };
  for (const auto& c : cases) {
    Flags f;
    c.compute(f);
    EXPECT_EQ(f.raised & kTrapped, c.trapped) << c.what;
  }
}

// An overflow gives an infinity when rounding to nearest or away from zero,
// otherwise the largest finite value of its sign, in either format.
TEST(Soft80, OverflowByRoundingAndSign) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    Rounding rounding;
    bool negative;
    bool infinite;
  } cases[] = {
      {Rounding::kNearest, false, true},
      {Rounding::kNearest, true, true},
      {Rounding::kUp, false, true},
      {Rounding::kUp, true, false},
      {Rounding::kDown, false, false},
      {Rounding::kDown, true, true},
      {Rounding::kTowardZero, false, false},
      {Rounding::kTowardZero, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.rounding) << " "
                                    << (c.negative ? "-" : "+"));
    const Bits huge = Largest(c.negative);
    Flags f;
    EXPECT_EQ(Multiply(huge, kTwo, f, c.rounding),
              c.infinite ? Infinity(c.negative) : Largest(c.negative));
    EXPECT_EQ(f.raised, kOverflow | kInexact);
    Flags g;
    const double d = ToDouble(huge, g, c.rounding);
    EXPECT_EQ(d, (c.infinite ? kInf : kMax) * (c.negative ? -1 : 1));
    EXPECT_EQ(g.raised, kOverflow | kInexact);
  }
}

// Tables computed at compile time come out as at run time.
TEST(Soft80, ConstantEvaluation) {
  constexpr Bits third = [] {
    Flags f;
    return Divide(kOne, kThree, f);
  }();
  Flags f;
  EXPECT_EQ(third, Divide(kOne, kThree, f));
}

#if defined(__x86_64__)

using check::Disagreement;
using check::Operation;

std::string FirstDisagreements(const std::vector<std::string>& all) {
  std::string text;
  for (std::size_t i = 0; i < all.size() && i < 10; ++i) text += all[i] + "\n";
  return text;
}

// Every operation on every pair of the operand families agrees with the x87.
TEST(Soft80Differential, OperandFamilies) {
  const std::vector<Bits> operands = check::OperandFamilies();
  std::vector<std::string> failures;
  auto run = [&](const Operation& op, Bits a, Bits b) {
    std::string d = Disagreement(op, a, b);
    if (!d.empty()) failures.push_back(std::move(d));
  };
  for (const Operation& op : check::Operations()) {
    for (Bits a : operands) {
      if (op.partner == nullptr) {
        run(op, a, a);
        continue;
      }
      for (Bits b : operands) run(op, a, b);
    }
  }
  EXPECT_TRUE(failures.empty())
      << failures.size() << " disagreements, the first:\n"
      << FirstDisagreements(failures);
}

// Conversions from doubles and integers at their own boundaries.
TEST(Soft80Differential, ConversionsFromDoublesAndIntegers) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double doubles[] = {
      0.0,
      -0.0,
      1.0,
      -2.5,
      0.1,
      kInf,
      -kInf,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::signaling_NaN(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::min() * (1 - 0x1p-52),  // largest denormal
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
  };
  const std::int64_t integers[] = {0,
                                   1,
                                   -1,
                                   2147483647,
                                   -2147483648LL,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min(),
                                   (std::int64_t{1} << 53) + 1};
  const Operation* fromDouble = check::FindOperation("from double");
  const Operation* fromInt64 = check::FindOperation("from int64");
  ASSERT_NE(fromDouble, nullptr);
  ASSERT_NE(fromInt64, nullptr);
  for (double d : doubles) {
    const Bits a{std::bit_cast<std::uint64_t>(d), 0};
    EXPECT_EQ(Disagreement(*fromDouble, a, a), "");
  }
  for (std::int64_t n : integers) {
    const Bits a{static_cast<std::uint64_t>(n), 0};
    EXPECT_EQ(Disagreement(*fromInt64, a, a), "");
  }
}

// Seeded random operands of every kind agree with the x87.
TEST(Soft80Differential, RandomOperands) {
  std::string report;
  EXPECT_EQ(check::RunRandom(20261213, 400000, report), 0u) << report;
}

// The constants are the x87's own.
TEST(Soft80Differential, Constants) {
  long double pi, ln2, log2e;
  asm("fldpi" : "=t"(pi));
  asm("fldln2" : "=t"(ln2));
  asm("fldl2e" : "=t"(log2e));
  EXPECT_EQ(detail::BitsOfLongDouble(pi), kPi);
  EXPECT_EQ(detail::BitsOfLongDouble(ln2), kLn2);
  EXPECT_EQ(detail::BitsOfLongDouble(log2e), kLog2E);
}

// Every build computes the logarithm and exponential steps with the
// software unit's code; the processor's own steps are only a reference,
// specified to within one unit in the last place and rounded differently by
// different makers. So how often the two agree is printed, not checked; the
// conditions they raise (which stop a program) must be the same.
TEST(Soft80Differential, LogarithmAndExponential) {
  for (const auto& [name, agreement] :
       {std::pair{"ln", check::LnAgreement(1, 100000)},
        std::pair{"exp", check::ExpAgreement(2, 100000)}}) {
    SCOPED_TRACE(name);
    std::printf(
        "%s: %llu of %llu bit for bit with this processor's x87, at "
        "most %llu ulp apart\n",
        name, static_cast<unsigned long long>(agreement.exact),
        static_cast<unsigned long long>(agreement.count),
        static_cast<unsigned long long>(agreement.maxUlps));
    EXPECT_EQ(agreement.flagDifferences, 0u);
  }
}

#endif

}  // namespace
}  // namespace rt::soft
