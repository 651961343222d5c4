// The internals of the software 80-bit unit (soft80.h): its types and
// conditions, the encodings and their classes, the 128-bit primitives, the
// results of NaN operands, and the round-packs that end every operation,
// one to the 80-bit format and one to a 64-bit double, both rounding once
// with the given rounding.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "runtime/real/extended_bits.h"

namespace rt::soft {

using Bits = detail::ExtendedBits;
using U128 = unsigned __int128;

// The conditions an operation raises.
using detail::kDenormal;
using detail::kDivideByZero;
using detail::kInexact;
using detail::kInvalid;
using detail::kOverflow;
using detail::kTrapped;
using detail::kUnderflow;

struct Flags {
  std::uint8_t raised = 0;
  constexpr void Raise(std::uint8_t conditions) { raised |= conditions; }
  constexpr bool Any(std::uint8_t conditions) const {
    return (raised & conditions) != 0;
  }
};

enum class Rounding { kNearest, kDown, kUp, kTowardZero };

// --- Encodings ---------------------------------------------------------------

inline constexpr Bits kDefaultNaN{detail::kIntegerBit | detail::kQuietBit,
                                  0xFFFF};

constexpr Bits Pack(bool negative, int biasedExponent,
                    std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>(
                           (negative ? detail::kSignBit : 0) | biasedExponent)};
}
constexpr Bits Zero(bool negative) { return Pack(negative, 0, 0); }
constexpr Bits Infinity(bool negative) {
  return Pack(negative, detail::kExponentMask, detail::kIntegerBit);
}
constexpr Bits Largest(bool negative) {
  return Pack(negative, detail::kExponentMask - 1, ~std::uint64_t{0});
}

enum class Class {
  kZero,
  kFinite,
  kInfinity,
  kQuietNaN,
  kSignalingNaN,
  kUnsupported
};

constexpr Class ClassOf(Bits x) {
  const int exponent = x.biasedExponent();
  if (exponent == detail::kExponentMask) {
    if (!x.integerBit()) return Class::kUnsupported;
    if (x.significand == detail::kIntegerBit) return Class::kInfinity;
    return (x.significand & detail::kQuietBit) ? Class::kQuietNaN
                                               : Class::kSignalingNaN;
  }
  if (exponent == 0) return x.significand == 0 ? Class::kZero : Class::kFinite;
  return x.integerBit() ? Class::kFinite : Class::kUnsupported;
}

// A zero of either sign, or a normal number: an exponent inside the range
// and the integer bit set.
constexpr bool IsNormalOrZero(Bits x) {
  const int exponent = x.biasedExponent();
  if (exponent == 0) return x.significand == 0;
  return exponent != detail::kExponentMask && x.integerBit();
}

constexpr bool IsNaN(Class c) {
  return c == Class::kQuietNaN || c == Class::kSignalingNaN;
}
constexpr bool IsNaNOrUnsupported(Class c) {
  return IsNaN(c) || c == Class::kUnsupported;
}

// A finite non-zero value as significand * 2^(exponent - 63), the
// significand normalised (bit 63 set). Denormals and pseudo-denormals both
// count with the exponent of the smallest normal.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

constexpr Unpacked Unpack(Bits x) {
  int exponent = x.biasedExponent();
  if (exponent == 0) exponent = 1;
  const int shift = std::countl_zero(x.significand);
  return {x.negative(), exponent - detail::kExponentBias - shift,
          x.significand << shift};
}

// --- 128-bit primitives ------------------------------------------------------

// The number of leading zero bits: 128 for zero.
constexpr int LeadingZeros(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high)
                   : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// x shifted right by `distance` (at least 0) bits, with any one bit shifted
// out ORed into the lowest bit: the sticky bit that keeps an inexact value
// from passing for an exact one when it is rounded.
constexpr U128 ShiftRightSticky(U128 x, int distance) {
  if (distance >= 128) return x != 0 ? 1 : 0;
  const bool lost = (x & ((U128{1} << distance) - 1)) != 0;
  return (x >> distance) | (lost ? 1 : 0);
}

// (high * 2^64 + low) / divisor and its remainder, for high < divisor, so
// that the quotient fits in 64 bits. On x86-64 that is one divq instruction;
// elsewhere, and at compile time, the compiler's 128-bit division.
struct Quotient64 {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

constexpr Quotient64 DivideWide(std::uint64_t high, std::uint64_t low,
                                std::uint64_t divisor) {
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) {
    std::uint64_t quotient, remainder;
    asm("divq %4"
        : "=a"(quotient), "=d"(remainder)
        : "a"(low), "d"(high), "rm"(divisor)
        : "cc");
    return {quotient, remainder};
  }
#endif
  const U128 dividend = (U128{high} << 64) | low;
  return {static_cast<std::uint64_t>(dividend / divisor),
          static_cast<std::uint64_t>(dividend % divisor)};
}

// s * 2^64 / 10: the whole 128-bit quotient and whether a remainder is left.
// s / 10 and s % 10 by a constant compile to a multiplication; with
// 2^64 = 10 * K + 6, the remainder r's part r * 2^64 / 10 is r * K plus
// (6r) / 10, so no wide division is needed.
struct TenthQuotient {
  U128 quotient;
  bool inexact;
};

constexpr TenthQuotient ShiftedTenth(std::uint64_t s) {
  constexpr std::uint64_t kTenthOf2To64 = ~std::uint64_t{0} / 10;
  static_assert(U128{kTenthOf2To64} * 10 + 6 == U128{1} << 64);
  const std::uint64_t high = s / 10;
  const unsigned r = static_cast<unsigned>(s % 10);
  const std::uint64_t low = r * kTenthOf2To64 + (6 * r) / 10;
  return {(U128{high} << 64) | low, (6 * r) % 10 != 0};
}

// --- NaN operands ------------------------------------------------------------

constexpr Bits Quieted(Bits x) {
  x.significand |= detail::kQuietBit;
  return x;
}

// The result of a one-operand operation on a NaN or a refused encoding.
constexpr Bits NaNResult(Bits x, Class c, Flags& flags) {
  if (c == Class::kQuietNaN) return x;
  flags.Raise(kInvalid);
  return c == Class::kSignalingNaN ? Quieted(x) : kDefaultNaN;
}

// The result of a two-operand operation when either operand is a NaN or a
// refused encoding: a refused encoding gives the default NaN, a signalling
// NaN raises invalid; of two NaNs the larger significand wins (the quiet one
// when only one is quiet), quieted.
constexpr Bits NaNResult(Bits a, Class ca, Bits b, Class cb, Flags& flags) {
  if (ca == Class::kUnsupported || cb == Class::kUnsupported) {
    flags.Raise(kInvalid);
    return kDefaultNaN;
  }
  if (ca == Class::kSignalingNaN || cb == Class::kSignalingNaN)
    flags.Raise(kInvalid);
  if (!IsNaN(cb)) return Quieted(a);
  if (!IsNaN(ca)) return Quieted(b);
  if (ca != cb) return ca == Class::kQuietNaN ? a : b;
  const std::uint64_t sa = a.significand & ~detail::kQuietBit;
  const std::uint64_t sb = b.significand & ~detail::kQuietBit;
  if (sa != sb) return Quieted(sa > sb ? a : b);
  // Equal significands: the positive one.
  return Quieted(a.negative() ? b : a);
}

constexpr Bits Invalid(Flags& flags) {
  flags.Raise(kInvalid);
  return kDefaultNaN;
}

// --- Rounding ----------------------------------------------------------------

// Whether a value with the given kept bits and the discarded part (as a
// fraction of one unit of the last kept place, `half` being one half) is
// rounded up in magnitude.
constexpr bool RoundsUp(bool negative, bool lastBitSet, U128 rest, U128 half,
                        Rounding rounding) {
  if (rest == 0) return false;
  switch (rounding) {
    case Rounding::kNearest: return rest > half || (rest == half && lastBitSet);
    case Rounding::kDown: return negative;
    case Rounding::kUp: return !negative;
    case Rounding::kTowardZero: return false;
  }
  return false;
}

// What an overflowing result becomes: an infinity when rounding to nearest
// or away from zero, otherwise the largest finite value of its sign. An
// overflow raises overflow and inexact.
constexpr bool OverflowsToInfinity(bool negative, Rounding rounding,
                                   Flags& flags) {
  flags.Raise(kOverflow | kInexact);
  return rounding == Rounding::kNearest ||
         (rounding == Rounding::kUp && !negative) ||
         (rounding == Rounding::kDown && negative);
}

// The shape of a binary format: the bias of its exponent, the biased
// exponent it reserves for infinities and NaNs, and the bits of its
// significand, the leading one included.
struct Format {
  int bias;
  int reservedExponent;
  int precision;
};
inline constexpr Format kExtendedFormat{detail::kExponentBias,
                                        detail::kExponentMask, 64};
inline constexpr Format kDoubleFormat{1023, 0x7FF, 53};

// A value rounded to a format, not yet packed: its biased exponent (0 for a
// denormal, the reserved one or above for an overflow) and its significand,
// the leading one explicit.
struct RoundedFields {
  int biased;
  std::uint64_t significand;
};

// The non-zero value significand * 2^(exponent - 127) rounded to the
// precision and range of `format`: the step both round-packs share. The
// significand need not be normalised; a sticky bit may be ORed into its
// lowest bit. A value below the normal range is tiny: it is rounded as a
// denormal, and raises underflow when that is inexact.
constexpr RoundedFields RoundToFormat(Format format, bool negative,
                                      int exponent, U128 significand,
                                      Rounding rounding, Flags& flags) {
  const int lead = LeadingZeros(significand);
  significand <<= lead;
  int biased = exponent - lead + format.bias;
  const bool tiny = biased < 1;
  if (tiny) {
    // A denormal: the significand moves right to the smallest exponent.
    significand = ShiftRightSticky(significand, 1 - biased);
    biased = 0;
  }
  const int dropped = 128 - format.precision;
  U128 kept = significand >> dropped;
  const U128 rest = significand & ((U128{1} << dropped) - 1);
  if (rest != 0) flags.Raise(tiny ? kInexact | kUnderflow : kInexact);
  if (RoundsUp(negative, (kept & 1) != 0, rest, U128{1} << (dropped - 1),
               rounding)) {
    ++kept;
    if ((kept >> format.precision) != 0) {  // carried out of the significand
      kept >>= 1;
      ++biased;
    }
  }
  // A denormal rounded up to the smallest normal.
  if (biased == 0 && (kept >> (format.precision - 1)) != 0) biased = 1;
  return {biased, static_cast<std::uint64_t>(kept)};
}

// The non-zero value significand * 2^(exponent - 127) rounded to nearest
// even to 64 bits, unpacked, for a result known to be normal: what
// RoundToFormat gives there, with the rest in one 64-bit word.
constexpr Unpacked RoundNormal(bool negative, int exponent, U128 significand,
                               Flags& flags) {
  const int lead = LeadingZeros(significand);
  significand <<= lead;
  auto kept = static_cast<std::uint64_t>(significand >> 64);
  const auto rest = static_cast<std::uint64_t>(significand);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  int e = exponent - lead;
  if (rest != 0) flags.Raise(kInexact);
  if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
    if (++kept == 0) {  // carried out of the significand
      kept = kHalf;
      ++e;
    }
  }
  return {negative, e, kept};
}

// The same where the conditions do not matter.
constexpr Unpacked RoundNormal(bool negative, int exponent, U128 significand) {
  Flags ignored;
  return RoundNormal(negative, exponent, significand, ignored);
}

// The value significand * 2^(exponent - 127) rounded to the 80-bit format:
// the one rounding step every operation ends with. A normal result rounded
// to nearest, the usual case, takes the short way.
constexpr Bits RoundPack(bool negative, int exponent, U128 significand,
                         Rounding rounding, Flags& flags) {
  if (significand == 0) return Zero(negative);
  const int biased =
      exponent - LeadingZeros(significand) + detail::kExponentBias;
  if (rounding == Rounding::kNearest && biased >= 1 &&
      biased < kExtendedFormat.reservedExponent - 1) {
    const Unpacked r = RoundNormal(negative, exponent, significand, flags);
    return Pack(negative, r.exponent + detail::kExponentBias, r.significand);
  }
  const RoundedFields r = RoundToFormat(kExtendedFormat, negative, exponent,
                                        significand, rounding, flags);
  if (r.biased >= kExtendedFormat.reservedExponent) {
    return OverflowsToInfinity(negative, rounding, flags) ? Infinity(negative)
                                                          : Largest(negative);
  }
  return Pack(negative, r.biased, r.significand);
}

// A finite value in its canonical encoding.
constexpr Bits Repacked(Bits x, Rounding rounding, Flags& flags) {
  const Unpacked u = Unpack(x);
  return RoundPack(u.negative, u.exponent + 64, u.significand, rounding, flags);
}

// A double's encoding and the double of an encoding. These are the
// compilers' own bit casts: not every standard library in use (the
// WebAssembly one) has std::bit_cast yet.
constexpr std::uint64_t DoubleBits(double d) {
  return __builtin_bit_cast(std::uint64_t, d);
}
constexpr double DoubleOfBits(std::uint64_t raw) {
  return __builtin_bit_cast(double, raw);
}
inline constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;
inline constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;

// The value significand * 2^(exponent - 127) rounded to a 64-bit double,
// as RoundPack rounds to the 80-bit format.
constexpr double RoundPackDouble(bool negative, int exponent, U128 significand,
                                 Rounding rounding, Flags& flags) {
  const std::uint64_t sign = negative ? kDoubleSign : 0;
  if (significand == 0) return DoubleOfBits(sign);
  const RoundedFields r = RoundToFormat(kDoubleFormat, negative, exponent,
                                        significand, rounding, flags);
  if (r.biased >= kDoubleFormat.reservedExponent) {
    const bool infinite = OverflowsToInfinity(negative, rounding, flags);
    return DoubleOfBits(sign |
                        (infinite ? kDoubleInfinity : kDoubleInfinity - 1));
  }
  return DoubleOfBits(sign | (static_cast<std::uint64_t>(r.biased) << 52) |
                      (r.significand & kDoubleFraction));
}

}  // namespace rt::soft
