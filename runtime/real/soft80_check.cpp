#include "runtime/real/soft80_check.h"

#if defined(__x86_64__)

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>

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

// The control word's rounding field, which numbers the roundings in the
// order Rounding lists them.
constexpr std::uint16_t RoundingField(Rounding rounding) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(rounding) << 10);
}
static_assert(RoundingField(Rounding::kDown) == detail::kRoundDown &&
              RoundingField(Rounding::kTowardZero) == detail::kRoundTowardZero);

Outcome Value(long double x, std::uint8_t flags) {
  return {BitsOfLongDouble(x), flags};
}
// A result other than an 80-bit value.
Bits Word(std::uint64_t word) { return {word, 0}; }

// The first operand's significand as the double or the integer a
// conversion takes.
std::int64_t Int64Of(Bits a) {
  return static_cast<std::int64_t>(a.significand);
}
double DoubleOf(Bits a) { return std::bit_cast<double>(a.significand); }

// The instruction text stays a bare string literal, as asm needs it.
// NOLINTBEGIN(bugprone-macro-parentheses)

// An instruction on st(0), the first operand, and st(1), the second.
#define RT_X87_BINARY(instruction)                              \
  [](Bits a, Bits b) {                                          \
    long double r;                                              \
    asm volatile(instruction                                    \
                 : "=t"(r)                                      \
                 : "0"(LongDoubleOf(a)), "u"(LongDoubleOf(b))); \
    return BitsOfLongDouble(r);                                 \
  }

// An instruction on st(0), the first operand.
#define RT_X87_UNARY(instruction)        \
  [](Bits a, Bits) {                     \
    long double r = LongDoubleOf(a);     \
    asm volatile(instruction : "+t"(r)); \
    return BitsOfLongDouble(r);          \
  }

// NOLINTEND(bugprone-macro-parentheses)

long double X87Round(long double x, std::uint16_t rounding) {
  ResetUnit(rounding);
  asm volatile("frndint" : "+t"(x));
  return x;
}

template <Rounding kRounding>
Bits X87RoundToInteger(Bits a, Bits) {
  return BitsOfLongDouble(X87Round(LongDoubleOf(a), RoundingField(kRounding)));
}

template <Rounding kRounding>
Bits X87ToInt64(Bits a, Bits) {
  ResetUnit(RoundingField(kRounding));
  std::int64_t n;
  asm volatile("fld %%st(0)\n\tfistpll %0" : "=m"(n) : "t"(LongDoubleOf(a)));
  return Word(static_cast<std::uint64_t>(n));
}

Bits X87ToInt32(Bits a, Bits) {
  std::int32_t n;
  asm volatile("fistl %0" : "=m"(n) : "t"(LongDoubleOf(a)));
  return Word(static_cast<std::uint32_t>(n));
}

Bits X87ToDouble(Bits a, Bits) {
  double d;
  asm volatile("fstl %0" : "=m"(d) : "t"(LongDoubleOf(a)));
  return Word(std::bit_cast<std::uint64_t>(d));
}

Bits X87FromDouble(Bits a, Bits) {
  const double d = DoubleOf(a);
  long double r;
  asm volatile("fldl %1" : "=t"(r) : "m"(d));
  return BitsOfLongDouble(r);
}

Bits X87FromInt64(Bits a, Bits) {
  const std::int64_t n = Int64Of(a);
  long double r;
  asm volatile("fildll %1" : "=t"(r) : "m"(n));
  return BitsOfLongDouble(r);
}

// The order as a number: 0 less, 1 equal, 2 greater, 3 unordered.
Bits X87Compare(Bits a, Bits b) {
  bool zero, parity, carry;
  asm volatile("fucomi %%st(1), %%st"
               : "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry)
               : "t"(LongDoubleOf(a)), "u"(LongDoubleOf(b)));
  if (parity) return Word(3);
  if (zero) return Word(1);
  return Word(carry ? 0 : 2);
}

// --- The software side -------------------------------------------------------

template <Rounding kRounding>
Bits SoftRoundToInteger(Bits a, Bits, Flags& f) {
  return RoundToInteger(a, f, kRounding);
}

template <Rounding kRounding>
Bits SoftToInt64(Bits a, Bits, Flags& f) {
  return Word(static_cast<std::uint64_t>(ToInteger(a, 64, f, kRounding)));
}

Bits SoftToInt32(Bits a, Bits, Flags& f) {
  const auto n =
      static_cast<std::int32_t>(ToInteger(a, 32, f, Rounding::kNearest));
  return Word(static_cast<std::uint32_t>(n));
}

Bits SoftCompare(Bits a, Bits b, Flags& f) {
  switch (Compare(a, b, f)) {
    case Order::kLess: return Word(0);
    case Order::kEqual: return Word(1);
    case Order::kGreater: return Word(2);
    case Order::kUnordered: return Word(3);
  }
  return Word(3);
}

// The whole part by the C library's truncl, which leaves the control word
// as it found it, so that no switch of the rounding can be reordered around
// the chain's own operations.
long double X87Trunc(long double x) { return std::trunc(x); }

// The digit chain of a fraction (FractionDigits): the operand is made a
// fraction 0 <= x < 1 by taking its magnitude and bringing an exponent of 0
// or more down into [1/2, 1); anything not a number counts as zero. The 18
// digits, each 0..10, come back four bits apiece.
constexpr int kFractionDigits = 18;

Bits AsFraction(Bits a) {
  const Class c = ClassOf(a);
  if (c != Class::kFinite) return Zero(false);
  a = Abs(a);
  if (a.biasedExponent() >= detail::kExponentBias)
    a.signExponent = detail::kExponentBias - 1;
  return a;
}

Bits PackedDigits(const int* digits) {
  Bits packed{0, 0};
  for (int i = 0; i < kFractionDigits; ++i) {
    const auto digit = static_cast<std::uint64_t>(digits[i] & 15);
    if (i < 16) {
      packed.significand |= digit << (4 * i);
    } else {
      packed.signExponent |=
          static_cast<std::uint16_t>(digit << (4 * (i - 16)));
    }
  }
  return packed;
}

// The chain on the x87.
Bits X87FractionDigits(Bits a, Bits) {
  long double x = LongDoubleOf(AsFraction(a));
  long double whole = 0;
  int digits[kFractionDigits];
  for (int i = 0; i < kFractionDigits; ++i) {
    x = (x - whole) * 10;
    whole = X87Trunc(x);
    digits[i] = static_cast<int>(whole);
  }
  ResetUnit();  // the digits alone are compared
  return PackedDigits(digits);
}

Bits SoftFractionDigits(Bits a, Bits, Flags&) {
  int digits[kFractionDigits];
  FractionDigits(AsFraction(a), kFractionDigits, digits);
  return PackedDigits(digits);
}

// The digit chain of a value's whole terms (IntegerDigits): the operand's
// magnitude, anything not a number counting as zero, with a limit just
// below one as the formatter's. Every digit goes into a hash, the count
// into the exponent field; the conditions are left out, as the x87 side
// clears them to switch its rounding.
inline constexpr Bits kDigitLimit{0xFFFFFFFFFFFFFB9A,
                                  detail::kExponentBias - 1};

Bits AsMagnitude(Bits a) {
  return ClassOf(a) == Class::kFinite ? Abs(a) : Zero(false);
}

struct DigitHash {
  std::uint64_t hash = 0xCBF29CE484222325;
  void Add(int digit) {
    hash = (hash ^ static_cast<std::uint64_t>(digit)) * 0x100000001B3;
  }
};

Bits X87IntegerDigits(Bits a, Bits) {
  const long double limit = LongDoubleOf(kDigitLimit);
  DigitHash hash;
  int count = 0;
  for (long double term = LongDoubleOf(AsMagnitude(a)); term > limit;) {
    const long double next = term / 10;
    const long double whole = next > limit ? X87Trunc(next) : 0;
    const long double value = term - 10 * whole;
    int digit = 0;
    if (value >= 19) {
      digit = 19;
    } else if (value >= 0) {
      digit = static_cast<int>(X87Trunc(value));
    }
    hash.Add(digit);
    ++count;
    term = next;
  }
  ResetUnit();
  return {hash.hash, static_cast<std::uint16_t>(count)};
}

Bits SoftIntegerDigits(Bits a, Bits, Flags& f) {
  // The ring is as long as the chain, so every digit is kept.
  int digits[5000];
  const int count = IntegerDigits(AsMagnitude(a), kDigitLimit, digits, 5000, f);
  DigitHash hash;
  for (int k = 1; k <= count; ++k) hash.Add(digits[k]);
  f = Flags{};
  return {hash.hash, static_cast<std::uint16_t>(count)};
}

std::string Hex(Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.signExponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

}  // namespace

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

namespace {

// A scale factor: mostly a whole number of a sensible size, otherwise any
// partner.
Bits RandomScaleFactor(std::mt19937_64& rng, Bits a) {
  const Bits any = RandomPartner(rng, a);
  const Bits n = FromInt64(static_cast<std::int64_t>(rng() % 40000) - 20000);
  return rng() % 4 != 0 ? n : any;
}

constexpr Operation kOperations[] = {
    {"add", RT_X87_BINARY("fadd %%st(1), %%st"),
     [](Bits a, Bits b, Flags& f) { return Add(a, b, f); }, RandomPartner},
    {"subtract", RT_X87_BINARY("fsub %%st(1), %%st"),
     [](Bits a, Bits b, Flags& f) { return Subtract(a, b, f); }, RandomPartner},
    {"multiply", RT_X87_BINARY("fmul %%st(1), %%st"),
     [](Bits a, Bits b, Flags& f) { return Multiply(a, b, f); }, RandomPartner},
    {"divide", RT_X87_BINARY("fdiv %%st(1), %%st"),
     [](Bits a, Bits b, Flags& f) { return Divide(a, b, f); }, RandomPartner},
    // x / 10 and x * 10 against the x87 dividing and multiplying by a ten.
    {"divide by ten",
     [](Bits a, Bits) { return RT_X87_BINARY("fdiv %%st(1), %%st")(a, kTen); },
     [](Bits a, Bits, Flags& f) { return DivideByTen(a, f); }, nullptr},
    {"multiply by ten",
     [](Bits a, Bits) { return RT_X87_BINARY("fmul %%st(1), %%st")(a, kTen); },
     [](Bits a, Bits, Flags& f) { return MultiplyByTen(a, f); }, nullptr},
    {"fraction digits", X87FractionDigits, SoftFractionDigits, nullptr},
    {"integer digits", X87IntegerDigits, SoftIntegerDigits, nullptr},
    {"sqrt", RT_X87_UNARY("fsqrt"),
     [](Bits a, Bits, Flags& f) { return Sqrt(a, f); }, nullptr},
    {"to double", X87ToDouble,
     [](Bits a, Bits, Flags& f) {
       return Word(std::bit_cast<std::uint64_t>(ToDouble(a, f)));
     },
     nullptr},
    // The first operand's significand as a double, and as an integer.
    {"from double", X87FromDouble,
     [](Bits a, Bits, Flags& f) { return FromDouble(DoubleOf(a), f); },
     nullptr},
    {"from int64", X87FromInt64,
     [](Bits a, Bits, Flags&) { return FromInt64(Int64Of(a)); }, nullptr},
    {"to int64 nearest", X87ToInt64<Rounding::kNearest>,
     SoftToInt64<Rounding::kNearest>, nullptr},
    {"to int64 toward zero", X87ToInt64<Rounding::kTowardZero>,
     SoftToInt64<Rounding::kTowardZero>, nullptr},
    {"to int64 down", X87ToInt64<Rounding::kDown>, SoftToInt64<Rounding::kDown>,
     nullptr},
    {"to int32 nearest", X87ToInt32, SoftToInt32, nullptr},
    {"round nearest", X87RoundToInteger<Rounding::kNearest>,
     SoftRoundToInteger<Rounding::kNearest>, nullptr},
    {"round toward zero", X87RoundToInteger<Rounding::kTowardZero>,
     SoftRoundToInteger<Rounding::kTowardZero>, nullptr},
    {"round down", X87RoundToInteger<Rounding::kDown>,
     SoftRoundToInteger<Rounding::kDown>, nullptr},
    {"round up", X87RoundToInteger<Rounding::kUp>,
     SoftRoundToInteger<Rounding::kUp>, nullptr},
    {"scale", RT_X87_BINARY("fscale"),
     [](Bits a, Bits b, Flags& f) { return Scale(a, b, f); },
     RandomScaleFactor},
    {"compare", X87Compare, SoftCompare, RandomPartner},
    {"negate", RT_X87_UNARY("fchs"),
     [](Bits a, Bits, Flags&) { return Negate(a); }, nullptr},
    {"abs", RT_X87_UNARY("fabs"), [](Bits a, Bits, Flags&) { return Abs(a); },
     nullptr},
};

#undef RT_X87_BINARY
#undef RT_X87_UNARY

// The operation on the x87 unit from a clear state, and the conditions it
// raised.
Outcome OnHardware(const Operation& op, Bits a, Bits b) {
  ResetUnit();
  const Bits value = op.hardware(a, b);
  return {value, UnitFlags()};
}

Outcome OnSoftware(const Operation& op, Bits a, Bits b) {
  Flags f;
  const Bits value = op.software(a, b, f);
  return {value, static_cast<std::uint8_t>(f.raised & kCompared)};
}

}  // namespace

std::span<const Operation> Operations() { return kOperations; }

const Operation* FindOperation(std::string_view name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return &op;
  return nullptr;
}

std::string Disagreement(const Operation& op, Bits a, Bits b) {
  const Outcome hw = OnHardware(op, a, b);
  const Outcome sw = OnSoftware(op, a, b);
  if (hw == sw) return "";
  char flags[40];
  std::snprintf(flags, sizeof flags, " flags x87 %02X soft %02X", hw.flags,
                sw.flags);
  return std::string(op.name) + " " + Hex(a) + " " + Hex(b) + ": x87 " +
         Hex(hw.value) + " soft " + Hex(sw.value) + flags;
}

std::uint64_t RunRandom(std::uint64_t seed, std::uint64_t count,
                        std::string& report) {
  std::mt19937_64 rng(seed);
  std::uint64_t failures = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Operation& op = kOperations[i % std::size(kOperations)];
    const Bits a = RandomOperand(rng);
    const Bits b = op.partner != nullptr ? op.partner(rng, a) : a;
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
