// The built-in real functions, on 80-bit reals. They are inlined into the
// program, so a fault they raise is reported at an address in the program's
// code. With invalid operation, division by zero and overflow trapping (the
// program's floating-point settings), a bad argument stops the program by
// itself: the square root or logarithm of a negative number with 207, the
// logarithm of zero with 200, an exponential beyond the 80-bit range with
// 205.
#pragma once

#include "runtime/real.h"

namespace rt {

[[gnu::always_inline]] inline Extended Abs(Extended x) {
  return detail::Abs(x);
}

[[gnu::always_inline]] inline Extended Sqr(Extended x) { return x * x; }

[[gnu::always_inline]] inline Extended Sqrt(Extended x) {
  return detail::Sqrt(x);
}

[[gnu::always_inline]] inline Extended Pi() { return detail::Pi(); }

// The natural logarithm as ln 2 * log2 x.
[[gnu::always_inline]] inline Extended Ln(Extended x) {
  return detail::YLog2X(detail::Ln2(), x);
}

// The exponential as 2^(x * log2 e): the exponent is split into its whole
// part, rounded toward minus infinity, and a fraction in [0, 1); 2 to the
// fraction comes from 2^f - 1, and the whole part is applied by scaling.
[[gnu::always_inline]] inline Extended Exp(Extended x) {
  const Extended t = x * detail::Log2E();
  const Extended whole = detail::Floor(t);
  const Extended fraction = t - whole;
  return detail::Scale(detail::TwoToTheMinusOne(fraction) + 1, whole);
}

}  // namespace rt
