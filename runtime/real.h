// Real numbers as the programs hold them: every variable and field is a
// 64-bit double, while arithmetic is done in 80-bit extended precision and
// rounded once when the result is stored.
#pragma once

#include <type_traits>

#include "runtime/real/extended.h"

namespace rt {

// A 64-bit real variable. Reading it gives an Extended, so any expression of
// Reals is evaluated in 80 bits; assigning an Extended rounds it to 64 bits.
class Real {
 public:
  Real() = default;
  [[gnu::always_inline]] Real(Extended x) : value_(detail::StoreDouble(x)) {}
  // A number constant, as any constant: through its 80-bit value.
  template <class T>
  requires std::is_arithmetic_v<T>
  [[gnu::always_inline]] Real(T x) : Real(Extended(x)) {}
  [[gnu::always_inline]] operator Extended() const { return value_; }

 private:
  double value_ = 0;
};

}  // namespace rt
