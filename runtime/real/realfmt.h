// Text of reals for Write/WriteLn (that of integers is in itemtext.h). Pure
// functions: no I/O, no pending-error handling; every value has a text.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/itemtext.h"
#include "runtime/real/extended.h"

namespace rt::detail {

// Which real a value was before it was widened: a 64-bit double or an 80-bit
// x87 extended value. It decides the digit count and the exponent width.
enum class RealKind { kDouble, kExtended };

// Marks a width or a decimal count that was not given.
inline constexpr int kUnset = INT_MIN;

// How precise the text of a kind is: the number of significant digits it
// shows, and the tolerance by which a value just below a power of ten still
// counts as reaching it. The tolerances are a little below 1e-15 and 1e-16
// and must be exactly these 80-bit values: the significands
// 0x901D7CF73AB0ACCA and 0xE69594BEC44DE13E with the exponents -50 and -54.
struct RealPrecision {
  int digits;
  Extended tolerance;
};
inline constexpr RealPrecision kDoublePrecision{
    16, MakeExtended(0x901D7CF73AB0ACCA, -113)};
inline constexpr RealPrecision kExtendedPrecision{
    17, MakeExtended(0xE69594BEC44DE13E, -117)};

constexpr const RealPrecision& PrecisionOf(RealKind kind) {
  return kind == RealKind::kDouble ? kDoublePrecision : kExtendedPrecision;
}

// The text of a real written with the given width (or kUnset) and decimals
// (or kUnset), already blank-filled on the left up to the width. A 64-bit
// value must be passed widened exactly (as an Extended).
ItemText RealText(Extended value, int width, int decimals, RealKind kind);

}  // namespace rt::detail
