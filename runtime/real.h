// Real numbers as the programs hold them: every variable and field is a
// 64-bit double, while arithmetic is done in 80-bit extended precision and
// rounded once when the result is stored.
#pragma once

#include <cmath>

#include "runtime/errors.h"
#include "runtime/system.h"

namespace rt {

// An 80-bit extended real, the type of every intermediate result.
using Extended = long double;

namespace detail {

// Rounds an extended value to 64 bits. A value beyond the 64-bit range stops
// the program with real overflow: the x87 store traps, and the fwait makes
// the trap happen here rather than at some later instruction.
[[gnu::always_inline]] inline double StoreReal(Extended x) {
  double d = static_cast<double>(x);
  asm volatile("fwait" : "+m"(d));
  // Without the trap (masked exceptions) the overflow is caught here.
  if (std::isinf(d) && !std::isinf(x)) [[unlikely]]
    RunError(detail::kRealOverflow);
  return d;
}

}  // namespace detail

// A 64-bit real variable. Reading it gives an Extended, so any expression of
// Reals is evaluated in 80 bits; assigning an Extended rounds it to 64 bits.
class Real {
 public:
  Real() = default;
  [[gnu::always_inline]] Real(Extended x) : value_(detail::StoreReal(x)) {}
  [[gnu::always_inline]] operator Extended() const { return value_; }

 private:
  double value_ = 0;
};

}  // namespace rt
