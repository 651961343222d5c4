// The 80-bit extended real's layout, and the conditions, precision and
// rounding fields its units work with. Part of extended.h, which is what the
// rest of the runtime includes; kept apart so that both units can be built
// on it.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace rt::detail {

// The layout: a 64-bit significand with an explicit integer bit (bit 63),
// then a 16-bit word holding the sign (bit 15) and the exponent biased by
// 16383. Exponent 0 holds zeros and denormals, 0x7FFF infinities and NaNs.
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr int kExponentBias = 16383;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The two fields of an 80-bit value.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  constexpr bool negative() const { return (signExponent & kSignBit) != 0; }
  constexpr int biasedExponent() const { return signExponent & kExponentMask; }
  constexpr bool integerBit() const { return (significand & kIntegerBit) != 0; }
  friend constexpr bool operator==(const ExtendedBits&,
                                   const ExtendedBits&) = default;
};

#if LDBL_MANT_DIG == 64
// Where long double is the 80-bit format itself: a value's encoding, and the
// value of an encoding, bit for bit.
inline ExtendedBits BitsOfLongDouble(long double x) {
  unsigned char raw[sizeof x];
  std::memcpy(raw, &x, sizeof raw);
  ExtendedBits bits;
  std::memcpy(&bits.significand, raw, sizeof bits.significand);
  std::memcpy(&bits.signExponent, raw + 8, sizeof bits.signExponent);
  return bits;
}

inline long double LongDoubleOf(ExtendedBits bits) {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &bits.significand, sizeof bits.significand);
  std::memcpy(raw + 8, &bits.signExponent, sizeof bits.signExponent);
  long double x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}
#endif

// The conditions an operation raises, numbered as the x87 numbers them both
// in its status word (raised) and in its control word (masked). The programs
// stop on invalid operation, division by zero and overflow; denormal
// operands, underflow and inexact results pass.
inline constexpr std::uint8_t kInvalid = 0x01;
inline constexpr std::uint8_t kDenormal = 0x02;
inline constexpr std::uint8_t kDivideByZero = 0x04;
inline constexpr std::uint8_t kOverflow = 0x08;
inline constexpr std::uint8_t kUnderflow = 0x10;
inline constexpr std::uint8_t kInexact = 0x20;
inline constexpr std::uint8_t kTrapped = kInvalid | kDivideByZero | kOverflow;

// The precision and rounding fields, as the x87 control word holds them;
// its low bits mask the conditions above.
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundingField = 0x0C00;
inline constexpr std::uint16_t kRoundNearest = 0x0000;
inline constexpr std::uint16_t kRoundDown = 0x0400;
inline constexpr std::uint16_t kRoundTowardZero = 0x0C00;

}  // namespace rt::detail
