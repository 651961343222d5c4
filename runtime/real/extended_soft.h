// The extended real on the software unit: a class holding the 80-bit
// encoding, with the arithmetic operators of C++. Every operation that
// raises invalid operation, division by zero or overflow stops the program
// with 207, 200 or 205 right there; the check is inlined into the program,
// so the report's address lies in the program's own code, as it does when
// the processor traps.
#pragma once

#include <cfloat>
#include <concepts>
#include <type_traits>

#include "runtime/errors.h"
#include "runtime/real/soft80.h"
#include "runtime/real/soft80_checked.h"
#include "runtime/real/soft80_internals.h"
#include "runtime/system.h"

namespace rt {

class Extended {
 public:
  constexpr Extended() = default;
  [[gnu::always_inline]] constexpr Extended(double d) {
    soft::Flags flags;
    bits_ = soft::FromDouble(d, flags);
    detail::CheckFlags(flags);
  }
  template <std::integral T>
  constexpr Extended(T n)
      : bits_(std::is_signed_v<T>
                  ? soft::FromInt64(static_cast<std::int64_t>(n))
                  : soft::FromUint64(static_cast<std::uint64_t>(n))) {}
#if LDBL_MANT_DIG == 64
  // The processor's own 80-bit value, bit for bit.
  Extended(long double x) : bits_(detail::BitsOfLongDouble(x)) {}
  explicit operator long double() const { return detail::LongDoubleOf(bits_); }
#endif
  // The value rounded to 64 bits; an overflow gives an infinity.
  explicit constexpr operator double() const {
    soft::Flags ignored;
    return soft::ToDouble(bits_, ignored);
  }

  static constexpr Extended FromBits(detail::ExtendedBits bits) {
    Extended x;
    x.bits_ = bits;
    return x;
  }
  constexpr detail::ExtendedBits bits() const { return bits_; }

 private:
  detail::ExtendedBits bits_{};
};

// One checked operation of the software unit on two operands.
#define RT_SOFT_BINARY(op, function)                                      \
  [[gnu::always_inline]] constexpr Extended operator op(Extended a,       \
                                                        Extended b) {     \
    soft::Flags flags;                                                    \
    const Extended r =                                                    \
        Extended::FromBits(soft::function(a.bits(), b.bits(), flags));    \
    detail::CheckFlags(flags);                                            \
    return r;                                                             \
  }                                                                       \
  [[gnu::always_inline]] constexpr Extended& operator op##=(Extended& a,  \
                                                            Extended b) { \
    return a = a op b;                                                    \
  }
RT_SOFT_BINARY(+, Add)
RT_SOFT_BINARY(-, Subtract)
RT_SOFT_BINARY(*, Multiply)
RT_SOFT_BINARY(/, Divide)
#undef RT_SOFT_BINARY

constexpr Extended operator-(Extended a) {
  return Extended::FromBits(soft::Negate(a.bits()));
}
constexpr Extended operator+(Extended a) { return a; }

// Comparisons are quiet: the programs never hold a NaN.
constexpr soft::Order Compare(Extended a, Extended b) {
  soft::Flags ignored;
  return soft::Compare(a.bits(), b.bits(), ignored);
}
constexpr bool operator==(Extended a, Extended b) {
  return Compare(a, b) == soft::Order::kEqual;
}
constexpr bool operator<(Extended a, Extended b) {
  return Compare(a, b) == soft::Order::kLess;
}
constexpr bool operator>(Extended a, Extended b) {
  return Compare(a, b) == soft::Order::kGreater;
}
constexpr bool operator<=(Extended a, Extended b) {
  const soft::Order order = Compare(a, b);
  return order == soft::Order::kLess || order == soft::Order::kEqual;
}
constexpr bool operator>=(Extended a, Extended b) {
  const soft::Order order = Compare(a, b);
  return order == soft::Order::kGreater || order == soft::Order::kEqual;
}

namespace detail {

constexpr ExtendedBits BitsOf(Extended value) { return value.bits(); }
constexpr Extended FromBits(ExtendedBits bits) {
  return Extended::FromBits(bits);
}

// significand * 2^exponent, rounded once to nearest.
constexpr Extended MakeExtended(std::uint64_t significand, int exponent) {
  soft::Flags exact;
  return FromBits(soft::RoundPack(false, exponent + 127, significand,
                                  soft::Rounding::kNearest, exact));
}

inline constexpr Extended kMaxExtended = FromBits(soft::Largest(false));

// A one-operand operation, checked.
template <class Operation>
[[gnu::always_inline]] constexpr Extended Checked(Operation operation) {
  soft::Flags flags;
  const Extended r = FromBits(operation(flags));
  CheckFlags(flags);
  return r;
}

[[gnu::always_inline]] constexpr Extended IntPart(Extended value) {
  return Checked([&](soft::Flags& f) {
    return soft::RoundToInteger(value.bits(), f, soft::Rounding::kTowardZero);
  });
}

[[gnu::always_inline]] constexpr Extended Floor(Extended value) {
  return Checked([&](soft::Flags& f) {
    return soft::RoundToInteger(value.bits(), f, soft::Rounding::kDown);
  });
}

// x / 10 and x * 10, as the operators give them, without the general
// operations' work for a second operand.
[[gnu::always_inline]] constexpr Extended DivideByTen(Extended x) {
  return Checked(
      [&](soft::Flags& f) { return soft::DivideByTen(x.bits(), f); });
}

[[gnu::always_inline]] constexpr Extended MultiplyByTen(Extended x) {
  return Checked(
      [&](soft::Flags& f) { return soft::MultiplyByTen(x.bits(), f); });
}

// The digits the chain x = (x - whole) * 10, whole = IntPart(x) takes off
// a fraction 0 <= x < 1, worked on integers.
constexpr void FractionDigits(Extended x, int count, int* digits) {
  soft::FractionDigits(x.bits(), count, digits);
}

// The digits of the terms a, a/10, a/100, ... above `limit`, worked on
// integers while the terms are below 2^64 (soft::IntegerDigits).
[[gnu::always_inline]] inline int IntegerDigits(Extended a, Extended limit,
                                                int* digits, int capacity) {
  soft::Flags flags;
  const int count =
      soft::IntegerDigits(a.bits(), limit.bits(), digits, capacity, flags);
  CheckFlags(flags);
  return count;
}

constexpr Extended Abs(Extended x) { return FromBits(soft::Abs(x.bits())); }

[[gnu::always_inline]] constexpr Extended Sqrt(Extended x) {
  return Checked([&](soft::Flags& f) { return soft::Sqrt(x.bits(), f); });
}

constexpr Extended Pi() { return FromBits(soft::kPi); }
constexpr Extended Ln2() { return FromBits(soft::kLn2); }
constexpr Extended Log2E() { return FromBits(soft::kLog2E); }

[[gnu::always_inline]] inline Extended YLog2X(Extended y, Extended x) {
  return Checked(
      [&](soft::Flags& f) { return soft::YLog2X(y.bits(), x.bits(), f); });
}

[[gnu::always_inline]] inline Extended TwoToTheMinusOne(Extended f) {
  return Checked([&](soft::Flags& flags) {
    return soft::TwoToTheMinusOne(f.bits(), flags);
  });
}

[[gnu::always_inline]] constexpr Extended Scale(Extended x, Extended i) {
  return Checked(
      [&](soft::Flags& f) { return soft::Scale(x.bits(), i.bits(), f); });
}

constexpr double ToDouble(Extended x) { return static_cast<double>(x); }

// Rounds to 64 bits for a program variable; a value beyond the 64-bit range
// stops the program with real overflow.
[[gnu::always_inline]] constexpr double StoreDouble(Extended x) {
  soft::Flags flags;
  const double d = soft::ToDouble(x.bits(), flags);
  CheckFlags(flags);
  return d;
}

// The software unit reports its conditions itself; there is no processor
// setting to arm.
class FloatTrapGuard {
 public:
  FloatTrapGuard() {}
  FloatTrapGuard(const FloatTrapGuard&) = delete;
  FloatTrapGuard& operator=(const FloatTrapGuard&) = delete;
};

}  // namespace detail
}  // namespace rt
