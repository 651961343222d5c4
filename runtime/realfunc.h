// The built-in real functions, on 80-bit reals with the x87 unit's own
// operations. They are inlined into the program, so a fault they raise is
// reported at an address in the program's code. With invalid operation,
// division by zero and overflow trapping (the program's floating-point
// settings), a bad argument stops the program by itself: the square root or
// logarithm of a negative number with 207, the logarithm of zero with 200,
// an exponential beyond the 80-bit range with 205. Each trapping operation
// is followed by fwait, so the fault is taken right there.
#pragma once

#include <cstdint>

#include "runtime/real.h"

namespace rt {

[[gnu::always_inline]] inline Extended Abs(Extended x) {
  asm("fabs" : "+t"(x));
  return x;
}

[[gnu::always_inline]] inline Extended Sqr(Extended x) { return x * x; }

[[gnu::always_inline]] inline Extended Sqrt(Extended x) {
  asm volatile("fsqrt\n\tfwait" : "+t"(x));
  return x;
}

[[gnu::always_inline]] inline Extended Pi() {
  Extended pi;
  asm("fldpi" : "=t"(pi));
  return pi;
}

// The natural logarithm as ln 2 * log2 x.
[[gnu::always_inline]] inline Extended Ln(Extended x) {
  asm volatile(
      "fldln2\n\t"
      "fxch\n\t"
      "fyl2x\n\t"
      "fwait"
      : "+t"(x)
      :
      : "st(1)");
  return x;
}

namespace detail {

[[gnu::always_inline]] inline Extended Log2E() {
  Extended c;
  asm("fldl2e" : "=t"(c));
  return c;
}

// t rounded toward minus infinity, by frndint under that rounding mode.
[[gnu::always_inline]] inline Extended Floor(Extended t) {
  std::uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  const std::uint16_t down =
      static_cast<std::uint16_t>((saved & ~0x0C00) | 0x0400);
  asm volatile("fldcw %1\n\tfrndint\n\tfldcw %2"
               : "+t"(t)
               : "m"(down), "m"(saved));
  return t;
}

// 2^f - 1 for f in [0, 1).
[[gnu::always_inline]] inline Extended TwoToTheMinusOne(Extended f) {
  asm("f2xm1" : "+t"(f));
  return f;
}

// x * 2^i for a whole i.
[[gnu::always_inline]] inline Extended Scale(Extended x, Extended i) {
  asm volatile("fscale\n\tfwait" : "+t"(x) : "u"(i));
  return x;
}

}  // namespace detail

// The exponential as 2^(x * log2 e): the exponent is split into its whole
// part, rounded toward minus infinity, and a fraction in [0, 1); 2 to the
// fraction comes from f2xm1 and the whole part is applied by fscale.
[[gnu::always_inline]] inline Extended Exp(Extended x) {
  const Extended t = x * detail::Log2E();
  const Extended whole = detail::Floor(t);
  const Extended fraction = t - whole;
  return detail::Scale(detail::TwoToTheMinusOne(fraction) + 1, whole);
}

}  // namespace rt
