// The 80-bit extended real: its layout, the rounding and trap settings the
// programs run with, and every operation on it that is not plain C++
// arithmetic. Two units implement it: the processor's x87 unit, and a
// software unit that gives the same bits on any processor. The build picks
// one (RT_SOFT_EXTENDED); the rest of the runtime and the programs only see
// `Extended` and the functions declared here.
#pragma once

#include "runtime/real/extended_bits.h"

#if RT_SOFT_EXTENDED
#include "runtime/real/extended_soft.h"
#else
#include "runtime/real/extended_x87.h"
#endif

namespace rt::detail {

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
