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

// The text of a real written with the given width (or kUnset) and decimals
// (or kUnset), already blank-filled on the left up to the width. A 64-bit
// value must be passed widened exactly (as an Extended).
ItemText RealText(Extended value, int width, int decimals, RealKind kind);

}  // namespace rt::detail
