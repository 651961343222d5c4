// The 80-bit extended real's layout, and the rounding and trap settings the
// programs run with. Part of extended.h, which is what the rest of the
// runtime includes; kept apart so that both units can be built on it.
#pragma once

#include <cstdint>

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

// The rounding and trap settings, as the x87 control word holds them. The
// programs run with 64-bit significands, rounding to nearest, and invalid
// operation, division by zero and overflow trapping; denormal operands,
// underflow and inexact results are masked.
inline constexpr std::uint16_t kMaskInvalid = 0x0001;
inline constexpr std::uint16_t kMaskDenormal = 0x0002;
inline constexpr std::uint16_t kMaskDivideByZero = 0x0004;
inline constexpr std::uint16_t kMaskOverflow = 0x0008;
inline constexpr std::uint16_t kMaskUnderflow = 0x0010;
inline constexpr std::uint16_t kMaskInexact = 0x0020;
inline constexpr std::uint16_t kTrappedMasks =
    kMaskInvalid | kMaskDivideByZero | kMaskOverflow;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundingField = 0x0C00;
inline constexpr std::uint16_t kRoundNearest = 0x0000;
inline constexpr std::uint16_t kRoundDown = 0x0400;
inline constexpr std::uint16_t kRoundTowardZero = 0x0C00;
inline constexpr std::uint16_t kProgramControlWord =
    kPrecision64 | kRoundNearest | kMaskDenormal | kMaskUnderflow |
    kMaskInexact | 0x0040;  // bit 6 is reserved and reads as one

// The same traps for SSE arithmetic on doubles (MXCSR): denormal, underflow
// and precision masked, flags clear, rounding to nearest.
inline constexpr std::uint32_t kProgramMxcsr = 0x0100 | 0x0800 | 0x1000;

// The run-time errors of the trapped conditions.
inline constexpr std::uint16_t kInvalidOperationError = 207;
inline constexpr std::uint16_t kDivisionByZeroError = 200;
inline constexpr std::uint16_t kOverflowError = 205;

}  // namespace rt::detail
