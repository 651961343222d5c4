// The 80-bit extended real: its layout, its conditions and rounding, and
// every operation on it that is not plain C++ arithmetic. Two units
// implement it: the processor's x87 unit, and a software unit that gives the
// same bits on any processor. The build picks one (RT_SOFT_EXTENDED); the
// rest of the runtime and the programs only see `Extended` and what the
// list below names.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "runtime/real/extended_bits.h"

#if RT_SOFT_EXTENDED
#include "runtime/real/extended_soft.h"
#else
#include "runtime/real/extended_x87.h"
#endif

namespace rt::detail {

// What each unit defines. `Extended` has the arithmetic, comparisons and
// conversions of a C++ floating-point type:
template <class T>
concept ExtendedArithmetic = requires(T a, T b, double d, int i) {
  { a + b } -> std::same_as<T>;
  { a - b } -> std::same_as<T>;
  { a* b } -> std::same_as<T>;
  { a / b } -> std::same_as<T>;
  { -a } -> std::same_as<T>;
  { a += b } -> std::same_as<T&>;
  { a -= b } -> std::same_as<T&>;
  { a *= b } -> std::same_as<T&>;
  { a /= b } -> std::same_as<T&>;
  { a == b } -> std::same_as<bool>;
  { a < b } -> std::same_as<bool>;
  { a <= b } -> std::same_as<bool>;
  { a > b } -> std::same_as<bool>;
  { a >= b } -> std::same_as<bool>;
  T(d);
  T(i);
  static_cast<double>(a);
};
static_assert(ExtendedArithmetic<Extended>);
// The operations, with their types:
static_assert(std::is_same_v<decltype(BitsOf), ExtendedBits(Extended)>);
static_assert(std::is_same_v<decltype(FromBits), Extended(ExtendedBits)>);
static_assert(
    std::is_same_v<decltype(MakeExtended), Extended(std::uint64_t, int)>);
static_assert(std::is_same_v<decltype(kMaxExtended), const Extended>);
static_assert(std::is_same_v<decltype(IntPart), Extended(Extended)>);
static_assert(std::is_same_v<decltype(Floor), Extended(Extended)>);
static_assert(std::is_same_v<decltype(Abs), Extended(Extended)>);
static_assert(std::is_same_v<decltype(DivideByTen), Extended(Extended)>);
static_assert(std::is_same_v<decltype(MultiplyByTen), Extended(Extended)>);
static_assert(
    std::is_same_v<decltype(FractionDigits), void(Extended, int, int*)>);
static_assert(std::is_same_v<decltype(IntegerDigits),
                             int(Extended, Extended, int*, int)>);
static_assert(std::is_same_v<decltype(Sqrt), Extended(Extended)>);
static_assert(std::is_same_v<decltype(Pi), Extended()>);
static_assert(std::is_same_v<decltype(Ln2), Extended()>);
static_assert(std::is_same_v<decltype(Log2E), Extended()>);
static_assert(std::is_same_v<decltype(YLog2X), Extended(Extended, Extended)>);
static_assert(std::is_same_v<decltype(TwoToTheMinusOne), Extended(Extended)>);
static_assert(std::is_same_v<decltype(Scale), Extended(Extended, Extended)>);
static_assert(std::is_same_v<decltype(ToDouble), double(Extended)>);
static_assert(std::is_same_v<decltype(StoreDouble), double(Extended)>);
// The guard that arms the programs' traps for code under test.
static_assert(std::is_default_constructible_v<FloatTrapGuard> &&
              !std::is_copy_constructible_v<FloatTrapGuard>);

// The unbiased binary exponent of a finite value: a normal value lies in
// [2^e, 2^(e+1)). Zero and denormals give the smallest exponent.
inline int BinaryExponent(Extended value) {
  return BitsOf(value).biasedExponent() - kExponentBias;
}

// The fraction left after the whole part, exact for every finite value.
[[gnu::always_inline]] inline Extended FracPart(Extended value) {
  return value - IntPart(value);
}

}  // namespace rt::detail
