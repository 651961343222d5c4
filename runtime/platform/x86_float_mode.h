// The settings of an x86-64 processor's floating-point units that the
// programs run with (SetFloatingPointMode): the x87 unit's control word and
// SSE's MXCSR.
#pragma once

#include <cstdint>

#include "runtime/real/extended_bits.h"

namespace rt::detail::platform {

// 64-bit significands, rounding to nearest, and every condition but the
// trapped ones masked.
inline constexpr std::uint16_t kProgramControlWord =
    kPrecision64 | kRoundNearest | kDenormal | kUnderflow | kInexact |
    0x0040;  // bit 6 is reserved and reads as one

// The same traps for SSE arithmetic on doubles: denormal, underflow and
// precision masked, flags clear, rounding to nearest.
inline constexpr std::uint32_t kProgramMxcsr = 0x0100 | 0x0800 | 0x1000;

}  // namespace rt::detail::platform
