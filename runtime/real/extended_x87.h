// The extended real on the processor's x87 unit: `long double`, with the
// operations C++ has no operator for written as x87 instructions (but for
// the logarithm and exponential steps, see YLog2X). They are
// inlined into the program, so a fault they raise is reported at an address
// in the program's own code; each trapping instruction is followed by fwait,
// so the fault is taken right there.
#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "runtime/errors.h"
#include "runtime/real/soft80.h"
#include "runtime/real/soft80_checked.h"
#include "runtime/system.h"

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10,
              "the x87 unit needs long double to be the 80-bit format");

namespace rt {

// An 80-bit extended real, the type of every intermediate result.
using Extended = long double;

namespace detail {

inline ExtendedBits BitsOf(Extended value) { return BitsOfLongDouble(value); }

inline Extended FromBits(ExtendedBits bits) { return LongDoubleOf(bits); }

// significand * 2^exponent: exact while the result is normal.
constexpr Extended MakeExtended(std::uint64_t significand, int exponent) {
  Extended value = static_cast<Extended>(significand);
  if (!std::is_constant_evaluated()) return __builtin_scalbnl(value, exponent);
  for (; exponent > 0; --exponent) value = value * 2;
  for (; exponent < 0; ++exponent) value = value / 2;
  return value;
}

// The largest finite value.
inline constexpr Extended kMaxExtended = LDBL_MAX;

// The x87 control word as found, and the same with another rounding. They
// are kept per thread in static storage rather than on the stack, where a
// slot written as something else just before can make the processor wait
// long before it loads a control word from it.
struct ControlWords {
  std::uint16_t normal;
  std::uint16_t rounding;
};
inline thread_local ControlWords controlWords;

// The value rounded to a whole number with the given rounding, exactly. The
// rounding control is switched for the one instruction that rounds to an
// integer and switched back at once, so every other operation keeps
// rounding as before. Everything stays in the x87 registers.
template <std::uint16_t kRounding>
[[gnu::always_inline]] inline Extended RoundToWhole(Extended value) {
  asm("fnstcw %0" : "=m"(controlWords.normal));
  controlWords.rounding = static_cast<std::uint16_t>(
      (controlWords.normal & ~kRoundingField) | kRounding);
  asm("fldcw %1\n\t"
      "frndint\n\t"
      "fldcw %2"
      : "+t"(value)
      : "m"(controlWords.rounding), "m"(controlWords.normal));
  return value;
}

// The whole part: the value truncated toward zero.
[[gnu::always_inline]] inline Extended IntPart(Extended value) {
  return RoundToWhole<kRoundTowardZero>(value);
}

// The value rounded toward minus infinity.
[[gnu::always_inline]] inline Extended Floor(Extended value) {
  return RoundToWhole<kRoundDown>(value);
}

// x / 10 and x * 10: the processor's own operations.
[[gnu::always_inline]] inline Extended DivideByTen(Extended x) {
  return x / 10;
}
[[gnu::always_inline]] inline Extended MultiplyByTen(Extended x) {
  return x * 10;
}

// Takes `count` digits off the fraction 0 <= x < 1: each is the whole part
// of ten times the fraction left, which is below 10, and the next step takes
// it off again.
inline void FractionDigits(Extended x, int count, int* digits) {
  Extended whole = 0;
  for (int i = 0; i < count; ++i) {
    x = (x - whole) * 10;
    whole = IntPart(x);
    digits[i] = static_cast<int>(static_cast<double>(whole));
  }
}

// The digits of the terms a, a/10, a/100, ... of a >= 0 while they are
// above `limit`: the digit of a term is the term minus ten times the whole
// part of the term after it (0 when that is not above the limit), truncated
// into 0..19. The k-th term's digit (from 1) goes to digits[k % capacity];
// returns the number of terms. The whole part is taken by rounding toward
// zero, which is exact, and only values known to be small are converted to
// int, so nothing here can trap.
inline int IntegerDigits(Extended a, Extended limit, int* digits,
                         int capacity) {
  int count = 0;
  for (Extended term = a; term > limit;) {
    const Extended next = term / 10;
    const Extended nextWhole = next > limit ? IntPart(next) : Extended(0);
    const Extended value = term - 10 * nextWhole;
    int digit = 0;
    if (value >= 19) {
      digit = 19;
    } else if (value >= 0) {
      digit = static_cast<int>(static_cast<double>(IntPart(value)));
    }
    digits[++count % capacity] = digit;
    term = next;
  }
  return count;
}

[[gnu::always_inline]] inline Extended Abs(Extended x) {
  asm("fabs" : "+t"(x));
  return x;
}

[[gnu::always_inline]] inline Extended Sqrt(Extended x) {
  asm volatile("fsqrt\n\tfwait" : "+t"(x));
  return x;
}

// The constants as the x87 loads them (rounded to nearest).
[[gnu::always_inline]] inline Extended Pi() {
  Extended c;
  asm("fldpi" : "=t"(c));
  return c;
}

[[gnu::always_inline]] inline Extended Ln2() {
  Extended c;
  asm("fldln2" : "=t"(c));
  return c;
}

[[gnu::always_inline]] inline Extended Log2E() {
  Extended c;
  asm("fldl2e" : "=t"(c));
  return c;
}

// y * log2 x and 2^f - 1 (f in [-1, 1]), the steps of the logarithm and the
// exponential, are the software unit's: the x87 instructions for them are
// only specified to within one unit in the last place, and processors of
// different makers round them differently, so every build computes them
// with the same code and prints the same digits. Their conditions stop the
// program as the x87 traps would: 207 for the logarithm of a negative
// number, 200 for that of zero.
[[gnu::always_inline]] inline Extended YLog2X(Extended y, Extended x) {
  soft::Flags flags;
  const Extended r = FromBits(soft::YLog2X(BitsOf(y), BitsOf(x), flags));
  CheckFlags(flags);
  return r;
}

[[gnu::always_inline]] inline Extended TwoToTheMinusOne(Extended f) {
  soft::Flags flags;
  const Extended r = FromBits(soft::TwoToTheMinusOne(BitsOf(f), flags));
  CheckFlags(flags);
  return r;
}

// x * 2^i for i truncated to a whole number.
[[gnu::always_inline]] inline Extended Scale(Extended x, Extended i) {
  asm volatile("fscale\n\tfwait" : "+t"(x) : "u"(i));
  return x;
}

// The value rounded to 64 bits. Overflow gives an infinity here; the store
// of a program variable checks for it (StoreDouble).
[[gnu::always_inline]] inline double ToDouble(Extended x) {
  return static_cast<double>(x);
}

// Rounds an extended value to 64 bits for a program variable. A value beyond
// the 64-bit range stops the program with real overflow: the x87 store
// traps, and the fwait makes the trap happen here rather than at some later
// instruction.
[[gnu::always_inline]] inline double StoreDouble(Extended x) {
  double d = static_cast<double>(x);
  asm volatile("fwait" : "+m"(d));
  // Without the trap (masked exceptions) the overflow is caught here.
  if (std::isinf(d) && !std::isinf(x)) [[unlikely]]
    RunError(kRealOverflow);
  return d;
}

// While alive, invalid operations, division by zero and overflow trap in
// the x87 unit and in SSE, as they do in every program; the flags are clear
// at the start and the settings found are restored at the end. Tests and
// fuzz targets run the code under test inside one.
class FloatTrapGuard {
 public:
  FloatTrapGuard() {
    asm volatile("fnstcw %0" : "=m"(savedControl_));
    asm volatile("stmxcsr %0" : "=m"(savedMxcsr_));
    const std::uint16_t control =
        static_cast<std::uint16_t>(savedControl_ & ~kTrapped);
    // MXCSR keeps its masks 7 bits above the x87 ones; bits 0-5 are flags.
    const std::uint32_t mxcsr =
        (savedMxcsr_ & ~(std::uint32_t{kTrapped} << 7)) & ~0x3Fu;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
  ~FloatTrapGuard() {
    const std::uint32_t mxcsr = savedMxcsr_ & ~0x3Fu;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(savedControl_));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
  FloatTrapGuard(const FloatTrapGuard&) = delete;
  FloatTrapGuard& operator=(const FloatTrapGuard&) = delete;

 private:
  std::uint16_t savedControl_ = 0;
  std::uint32_t savedMxcsr_ = 0;
};

}  // namespace detail
}  // namespace rt
