#include "runtime/real/soft80_check.h"

#if defined(__x86_64__)

#include <algorithm>
#include <cstdio>

namespace rt::soft::check {
namespace {

// --- The x87 side ------------------------------------------------------------

using detail::BitsOfLongDouble;
using detail::LongDoubleOf;

// Every exception masked, 64-bit precision, the given rounding; flags clear.
void ResetUnit(std::uint16_t rounding = detail::kRoundNearest) {
  const std::uint16_t control = 0x037F | rounding;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
}

std::uint8_t UnitFlags() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  ResetUnit();
  return static_cast<std::uint8_t>(status & kCompared);
}

Outcome Value(long double x, std::uint8_t flags) {
  return {BitsOfLongDouble(x), flags};
}
Outcome Word(std::uint64_t word, std::uint8_t flags) {
  return {{word, 0}, flags};
}

#define RT_X87_BINARY(instruction)                                         \
  [](long double x, long double y) {                                       \
    long double r;                                                         \
    asm volatile(instruction " %%st(1), %%st" : "=t"(r) : "0"(x), "u"(y)); \
    return r;                                                              \
  }

long double X87Round(long double x, std::uint16_t rounding) {
  ResetUnit(rounding);
  asm volatile("frndint" : "+t"(x));
  return x;
}

std::int64_t X87ToInt64(long double x, std::uint16_t rounding) {
  ResetUnit(rounding);
  std::int64_t n;
  asm volatile("fld %%st(0)\n\tfistpll %0" : "=m"(n) : "t"(x));
  return n;
}

std::int32_t X87ToInt32(long double x) {
  std::int32_t n;
  asm volatile("fistl %0" : "=m"(n) : "t"(x));
  return n;
}

// 0 less, 1 equal, 2 greater, 3 unordered.
std::uint64_t X87Compare(long double x, long double y) {
  bool zero, parity, carry;
  asm volatile("fucomi %%st(1), %%st"
               : "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry)
               : "t"(x), "u"(y));
  if (parity) return 3;
  if (zero) return 1;
  return carry ? 0 : 2;
}

std::uint64_t OrderCode(Order order) {
  switch (order) {
    case Order::kLess: return 0;
    case Order::kEqual: return 1;
    case Order::kGreater: return 2;
    case Order::kUnordered: return 3;
  }
  return 3;
}

std::int64_t Int64Of(Bits a) {
  return static_cast<std::int64_t>(a.significand);
}
double DoubleOf(Bits a) { return std::bit_cast<double>(a.significand); }

}  // namespace

const char* NameOf(Op op) {
  static const char* const names[] = {"add",
                                      "subtract",
                                      "multiply",
                                      "divide",
                                      "sqrt",
                                      "to double",
                                      "from double",
                                      "from int64",
                                      "to int64 nearest",
                                      "to int64 toward zero",
                                      "to int64 down",
                                      "to int32 nearest",
                                      "round nearest",
                                      "round toward zero",
                                      "round down",
                                      "round up",
                                      "scale",
                                      "compare",
                                      "negate",
                                      "abs"};
  return names[static_cast<int>(op)];
}

Outcome Hardware(Op op, Bits a, Bits b) {
  ResetUnit();
  const long double x = LongDoubleOf(a), y = LongDoubleOf(b);
  switch (op) {
    case Op::kAdd: {
      const long double r = RT_X87_BINARY("fadd")(x, y);
      return Value(r, UnitFlags());
    }
    case Op::kSubtract: {
      const long double r = RT_X87_BINARY("fsub")(x, y);
      return Value(r, UnitFlags());
    }
    case Op::kMultiply: {
      const long double r = RT_X87_BINARY("fmul")(x, y);
      return Value(r, UnitFlags());
    }
    case Op::kDivide: {
      const long double r = RT_X87_BINARY("fdiv")(x, y);
      return Value(r, UnitFlags());
    }
    case Op::kScale: {
      long double r;
      asm volatile("fscale" : "=t"(r) : "0"(x), "u"(y));
      return Value(r, UnitFlags());
    }
    case Op::kSqrt: {
      long double r = x;
      asm volatile("fsqrt" : "+t"(r));
      return Value(r, UnitFlags());
    }
    case Op::kToDouble: {
      double d;
      asm volatile("fstl %0" : "=m"(d) : "t"(x));
      return Word(std::bit_cast<std::uint64_t>(d), UnitFlags());
    }
    case Op::kFromDouble: {
      const double d = DoubleOf(a);
      long double r;
      asm volatile("fldl %1" : "=t"(r) : "m"(d));
      return Value(r, UnitFlags());
    }
    case Op::kFromInt64: {
      const std::int64_t n = Int64Of(a);
      long double r;
      asm volatile("fildll %1" : "=t"(r) : "m"(n));
      return Value(r, UnitFlags());
    }
    case Op::kToInt64Nearest:
    case Op::kToInt64TowardZero:
    case Op::kToInt64Down: {
      const std::uint16_t rounding =
          op == Op::kToInt64Nearest      ? detail::kRoundNearest
          : op == Op::kToInt64TowardZero ? detail::kRoundTowardZero
                                         : detail::kRoundDown;
      const std::int64_t n = X87ToInt64(x, rounding);
      return Word(static_cast<std::uint64_t>(n), UnitFlags());
    }
    case Op::kToInt32Nearest: {
      const std::int32_t n = X87ToInt32(x);
      return Word(static_cast<std::uint32_t>(n), UnitFlags());
    }
    case Op::kRoundNearest:
    case Op::kRoundTowardZero:
    case Op::kRoundDown:
    case Op::kRoundUp: {
      const std::uint16_t rounding =
          op == Op::kRoundNearest      ? detail::kRoundNearest
          : op == Op::kRoundTowardZero ? detail::kRoundTowardZero
          : op == Op::kRoundDown       ? detail::kRoundDown
                                       : std::uint16_t{0x0800};
      const long double r = X87Round(x, rounding);
      return Value(r, UnitFlags());
    }
    case Op::kCompare: {
      const std::uint64_t order = X87Compare(x, y);
      return Word(order, UnitFlags());
    }
    case Op::kNegate: {
      long double r = x;
      asm volatile("fchs" : "+t"(r));
      return Value(r, UnitFlags());
    }
    case Op::kAbs: {
      long double r = x;
      asm volatile("fabs" : "+t"(r));
      return Value(r, UnitFlags());
    }
    case Op::kCount: break;
  }
  return {};
}

Outcome Software(Op op, Bits a, Bits b) {
  Flags f;
  auto value = [&](Bits r) {
    return Outcome{r, static_cast<std::uint8_t>(f.raised & kCompared)};
  };
  auto word = [&](std::uint64_t w) { return value(Bits{w, 0}); };
  switch (op) {
    case Op::kAdd: return value(Add(a, b, f));
    case Op::kSubtract: return value(Subtract(a, b, f));
    case Op::kMultiply: return value(Multiply(a, b, f));
    case Op::kDivide: return value(Divide(a, b, f));
    case Op::kScale: return value(Scale(a, b, f));
    case Op::kSqrt: return value(Sqrt(a, f));
    case Op::kToDouble:
      return word(std::bit_cast<std::uint64_t>(ToDouble(a, f)));
    case Op::kFromDouble: return value(FromDouble(DoubleOf(a), f));
    case Op::kFromInt64: return value(FromInt64(Int64Of(a)));
    case Op::kToInt64Nearest:
      return word(
          static_cast<std::uint64_t>(ToInteger(a, 64, f, Rounding::kNearest)));
    case Op::kToInt64TowardZero:
      return word(static_cast<std::uint64_t>(
          ToInteger(a, 64, f, Rounding::kTowardZero)));
    case Op::kToInt64Down:
      return word(
          static_cast<std::uint64_t>(ToInteger(a, 64, f, Rounding::kDown)));
    case Op::kToInt32Nearest:
      return word(static_cast<std::uint32_t>(
          static_cast<std::int32_t>(ToInteger(a, 32, f, Rounding::kNearest))));
    case Op::kRoundNearest:
      return value(RoundToInteger(a, f, Rounding::kNearest));
    case Op::kRoundTowardZero:
      return value(RoundToInteger(a, f, Rounding::kTowardZero));
    case Op::kRoundDown: return value(RoundToInteger(a, f, Rounding::kDown));
    case Op::kRoundUp: return value(RoundToInteger(a, f, Rounding::kUp));
    case Op::kCompare: return word(OrderCode(Compare(a, b, f)));
    case Op::kNegate: return value(Negate(a));
    case Op::kAbs: return value(Abs(a));
    case Op::kCount: break;
  }
  return {};
}

namespace {

std::string Hex(Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.signExponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

}  // namespace

std::string Disagreement(Op op, Bits a, Bits b) {
  const Outcome hw = Hardware(op, a, b);
  const Outcome sw = Software(op, a, b);
  if (hw == sw) return "";
  char flags[40];
  std::snprintf(flags, sizeof flags, " flags x87 %02X soft %02X", hw.flags,
                sw.flags);
  return std::string(NameOf(op)) + " " + Hex(a) + " " + Hex(b) + ": x87 " +
         Hex(hw.value) + " soft " + Hex(sw.value) + flags;
}

std::vector<Bits> OperandFamilies() {
  const std::uint16_t exponents[] = {
      0,      1,      2,      0x3BCC, 0x3BCD, 0x3C00, 0x3C01, 0x3FBE,
      0x3FFD, 0x3FFE, 0x3FFF, 0x4000, 0x401D, 0x401E, 0x403D, 0x403E,
      0x403F, 0x43FE, 0x43FF, 0x7FFD, 0x7FFE, 0x7FFF};
  const std::uint64_t significands[] = {
      0,
      1,
      0x8000000000000000,
      0x8000000000000001,
      0xFFFFFFFFFFFFFFFF,
      0xFFFFFFFFFFFFF800,  // the largest double significand
      0xFFFFFFFFFFFFFC00,  // halfway above it
      0x8000000000000400,  // halfway between two doubles
      0x8000000000000C00,
      0x80000000000007FF,
      0xC000000000000000,  // one and a half: halfway between integers
      0xC000000000000001,
      0x4000000000000000,  // the integer bit clear
      0x7FFFFFFFFFFFFFFF,
      0xAAAAAAAAAAAAAAAA,
      0x8000000080000000,
  };
  std::vector<Bits> operands;
  for (std::uint16_t e : exponents)
    for (std::uint64_t s : significands)
      for (std::uint16_t sign : {0, 0x8000})
        operands.push_back({s, static_cast<std::uint16_t>(e | sign)});
  return operands;
}

Bits RandomOperand(std::mt19937_64& rng) {
  const std::uint64_t choice = rng() % 8;
  const std::uint16_t sign = (rng() & 1) ? 0x8000 : 0;
  std::uint64_t significand = rng();
  std::uint16_t exponent = static_cast<std::uint16_t>(rng() & 0x7FFF);
  if (choice >= 2) significand |= detail::kIntegerBit;
  if (choice >= 4)
    exponent = static_cast<std::uint16_t>(0x3FFF - 70 + rng() % 140);
  if (choice >= 6) {
    // Runs of ones and zeros: ones from bit `low` to bit `high`.
    const unsigned high = static_cast<unsigned>(rng() % 64);
    const unsigned low = static_cast<unsigned>(rng() % (high + 1));
    const std::uint64_t ones =
        (high == 63 ? ~std::uint64_t{0}
                    : (std::uint64_t{1} << (high + 1)) - 1) &
        ~((std::uint64_t{1} << low) - 1);
    significand = detail::kIntegerBit | ((rng() & 1) ? ones : ~ones);
  }
  return {significand, static_cast<std::uint16_t>(exponent | sign)};
}

Bits RandomPartner(std::mt19937_64& rng, Bits a) {
  Bits b = RandomOperand(rng);
  const int exponent = a.biasedExponent() + static_cast<int>(rng() % 131) - 65;
  if (exponent > 0 && exponent < 0x7FFF && (rng() & 1))
    b.signExponent =
        static_cast<std::uint16_t>((b.signExponent & 0x8000) | exponent);
  return b;
}

std::uint64_t RunRandom(std::uint64_t seed, std::uint64_t count,
                        std::string& report) {
  std::mt19937_64 rng(seed);
  std::uint64_t failures = 0;
  constexpr int kOps = static_cast<int>(Op::kCount);
  for (std::uint64_t i = 0; i < count; ++i) {
    const Op op = static_cast<Op>(i % kOps);
    const Bits a = RandomOperand(rng);
    Bits b = RandomPartner(rng, a);
    if (op == Op::kScale) {
      // Scale factors mostly of a sensible size.
      const Bits n =
          FromInt64(static_cast<std::int64_t>(rng() % 40000) - 20000);
      if (rng() % 4 != 0) b = n;
    }
    const std::string difference = Disagreement(op, a, b);
    if (!difference.empty()) {
      if (++failures <= 10) report += difference + "\n";
    }
  }
  return failures;
}

// --- Logarithm and exponential
// -------------------------------------------------

Outcome HardwareLn(Bits x) {
  ResetUnit();
  long double r = LongDoubleOf(x);
  asm volatile("fldln2\n\tfxch\n\tfyl2x" : "+t"(r) : : "st(1)");
  return Value(r, UnitFlags() & kTrapped);
}

Outcome SoftwareLn(Bits x) {
  Flags f;
  const Bits r = YLog2X(kLn2, x, f);
  return {r, static_cast<std::uint8_t>(f.raised & kTrapped)};
}

Outcome HardwareExp(Bits x) {
  ResetUnit();
  long double t = LongDoubleOf(x);
  asm volatile("fldl2e\n\tfmulp" : "+t"(t));
  std::uint8_t flags = UnitFlags();
  const long double whole = X87Round(t, detail::kRoundDown);
  flags |= UnitFlags();
  long double fraction = t - whole;
  asm volatile("f2xm1" : "+t"(fraction));
  long double r = fraction + 1;
  asm volatile("fscale" : "+t"(r) : "u"(whole));
  return Value(r, (flags | UnitFlags()) & kTrapped);
}

Outcome SoftwareExp(Bits x) {
  Flags f;
  const Bits t = Multiply(x, kLog2E, f);
  const Bits whole = RoundToInteger(t, f, Rounding::kDown);
  const Bits fraction = Subtract(t, whole, f);
  const Bits r = Scale(Add(TwoToTheMinusOne(fraction, f), kOne, f), whole, f);
  return {r, static_cast<std::uint8_t>(f.raised & kTrapped)};
}

namespace {

// The distance in units of the last place between two finite values of the
// same sign; large for anything else.
std::uint64_t UlpDistance(Bits a, Bits b) {
  if (a.negative() != b.negative()) return ~std::uint64_t{0} >> 1;
  auto key = [](Bits x) {
    return (U128{static_cast<std::uint64_t>(x.biasedExponent())} << 64) |
           x.significand;
  };
  const U128 ka = key(a), kb = key(b);
  const U128 d = ka > kb ? ka - kb : kb - ka;
  return d > (U128{1} << 62) ? ~std::uint64_t{0} >> 1
                             : static_cast<std::uint64_t>(d);
}

template <class Hw, class Sw, class Draw>
Agreement Measure(std::uint64_t seed, std::uint64_t count, Hw hw, Sw sw,
                  Draw draw) {
  std::mt19937_64 rng(seed);
  Agreement agreement;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Bits x = draw(rng);
    // Exceptions other than the compared ones are not part of the result.
    Outcome h = hw(x), s = sw(x);
    h.flags &= kTrapped;
    ++agreement.count;
    if (h.flags != s.flags) ++agreement.flagDifferences;
    if (h.value == s.value) {
      ++agreement.exact;
    } else {
      agreement.maxUlps =
          std::max(agreement.maxUlps, UlpDistance(h.value, s.value));
    }
  }
  return agreement;
}

}  // namespace

Agreement LnAgreement(std::uint64_t seed, std::uint64_t count) {
  // Positive values over the whole range, denormals included, and values
  // close to one, where the logarithm is smallest.
  return Measure(seed, count, HardwareLn, SoftwareLn, [](std::mt19937_64& rng) {
    Bits x{rng() | detail::kIntegerBit,
           static_cast<std::uint16_t>(rng() % 0x7FFF)};
    if (x.biasedExponent() == 0) x.significand &= ~detail::kIntegerBit;
    if (rng() % 4 == 0) x.signExponent = (rng() & 1) ? 0x3FFF : 0x3FFE;
    return x;
  });
}

Agreement ExpAgreement(std::uint64_t seed, std::uint64_t count) {
  // Arguments of either sign from the smallest up to beyond the overflow
  // threshold (about 11356).
  return Measure(seed, count, HardwareExp, SoftwareExp,
                 [](std::mt19937_64& rng) {
                   const std::uint16_t sign = (rng() & 1) ? 0x8000 : 0;
                   const std::uint16_t exponent =
                       static_cast<std::uint16_t>(0x3FFF - 70 + rng() % 84);
                   return Bits{rng() | detail::kIntegerBit,
                               static_cast<std::uint16_t>(sign | exponent)};
                 });
}

}  // namespace rt::soft::check

#endif
