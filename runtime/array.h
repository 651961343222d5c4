// Arrays with fixed bounds Lo..Hi, as the programs declare them (as a rule
// starting at 1). Every element access is range-checked: an index outside
// the bounds stops the program with run-time error 201 instead of touching
// memory that is not the array's.
#pragma once

#include <cstdint>

#include "runtime/system.h"

namespace rt {

template <class T, std::int64_t Lo, std::int64_t Hi>
struct Array {
  static_assert(Lo <= Hi, "an array has at least one element");
  static constexpr std::int64_t Low = Lo;
  static constexpr std::int64_t High = Hi;

  [[gnu::always_inline]] T& operator[](std::int64_t i) {
    detail::IndexCheck(i, Lo, Hi);
    return elements[i - Lo];
  }
  [[gnu::always_inline]] const T& operator[](std::int64_t i) const {
    detail::IndexCheck(i, Lo, Hi);
    return elements[i - Lo];
  }

  T elements[Hi - Lo + 1];
};

}  // namespace rt
