// Conversions of input tokens and strings to numbers. Pure functions.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/real/extended.h"

namespace rt::detail {

// A conversion result: errorPos is 0 on success, otherwise the 1-based
// position of the offending character (one past the end when the text ends
// too early); the value is then 0.
struct IntConversion {
  std::int32_t value = 0;
  int errorPos = 0;
};

struct RealConversion {
  Extended value = 0;
  int errorPos = 0;
  // The decimal exponent was 4933 or more in magnitude, or the value left the
  // 80-bit range: the caller stops the program with real overflow.
  bool overflow = false;
};

// Integer text: optional blanks/tabs, sign, base prefix ($ % & 0x 0X),
// digits of the base; 32-bit limits.
IntConversion ParseInteger(std::string_view text);

// Real text: optional blanks/tabs, sign, digits with an optional "." part,
// optional exponent; computed step by step in 80-bit arithmetic.
RealConversion ParseReal(std::string_view text);

}  // namespace rt::detail
