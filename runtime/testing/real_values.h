// Reals for the tests of the real unit: values given exactly, on every
// processor, and the text Write gives them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/real/extended.h"
#include "runtime/real/realfmt.h"

namespace rt::testing {

// A 64-bit real as the programs hold it, widened exactly.
inline Extended Dbl(double value) { return Extended(value); }

// An 80-bit value given by its encoding, so that a test means the same value
// on every processor, whatever its long double is.
inline Extended Bits(std::uint16_t signExponent, std::uint64_t significand) {
  return detail::FromBits({significand, signExponent});
}

// The text of a real as Write gives it; of an 80-bit real unless told
// otherwise.
inline std::string RealString(
    Extended value, int width = detail::kUnset, int decimals = detail::kUnset,
    detail::RealKind kind = detail::RealKind::kExtended) {
  return std::string(detail::RealText(value, width, decimals, kind).view());
}

}  // namespace rt::testing
