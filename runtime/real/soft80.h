// A software unit for the 80-bit extended real, giving the x87 unit's results
// bit for bit: every operation rounds once to a 64-bit significand with the
// given rounding (nearest even unless stated), denormals are produced and
// accepted, NaNs propagate as the x87 propagates them, and the encodings the
// x87 refuses as operands (pseudo-NaNs, pseudo-infinities and unnormals)
// give the invalid-operation condition and the default NaN. Each operation
// records the conditions it raises in an explicit Flags value, with the bit
// positions of the x87 status word; nothing here traps.
//
// The basic operations are constexpr, so that constants and tables of
// Extended values are computed at compile time as the x87 would compute
// them. This header holds the operations; soft80_internals.h the encodings,
// primitives and round-packs they are built from.
#pragma once

#include <cstdint>

#include "runtime/real/soft80_internals.h"

namespace rt::soft {

// --- Arithmetic --------------------------------------------------------------

// Two finite values added, |a| having the larger or equal exponent.
constexpr Bits AddFinite(Unpacked a, Unpacked b, Rounding rounding,
                         Flags& flags) {
  const int distance = a.exponent - b.exponent;
  const U128 wa = U128{a.significand} << 64;
  const U128 wb = ShiftRightSticky(U128{b.significand} << 64, distance);
  if (a.negative == b.negative) {
    // The sum may carry into bit 128: halve first, keeping the lost bit.
    const U128 sum = (wa >> 1) + (wb >> 1) + (wa & wb & 1);
    return RoundPack(a.negative, a.exponent + 1, sum | ((wa ^ wb) & 1),
                     rounding, flags);
  }
  if (wa == wb) return Zero(rounding == Rounding::kDown);
  if (wa > wb)
    return RoundPack(a.negative, a.exponent, wa - wb, rounding, flags);
  return RoundPack(b.negative, a.exponent, wb - wa, rounding, flags);
}

constexpr Bits Add(Bits a, Bits b, Flags& flags,
                   Rounding rounding = Rounding::kNearest) {
  const Class ca = ClassOf(a), cb = ClassOf(b);
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb))
    return NaNResult(a, ca, b, cb, flags);
  if (ca == Class::kInfinity) {
    if (cb == Class::kInfinity && a.negative() != b.negative())
      return Invalid(flags);
    return a;
  }
  if (cb == Class::kInfinity) return b;
  if (ca == Class::kZero && cb == Class::kZero) {
    if (a.negative() == b.negative()) return a;
    return Zero(rounding == Rounding::kDown);
  }
  // x + 0 is x itself, repacked (a pseudo-denormal takes the normal form).
  if (cb == Class::kZero) return Repacked(a, rounding, flags);
  if (ca == Class::kZero) return Repacked(b, rounding, flags);
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  return ua.exponent >= ub.exponent ? AddFinite(ua, ub, rounding, flags)
                                    : AddFinite(ub, ua, rounding, flags);
}

constexpr Bits Negate(Bits x) {
  x.signExponent ^= detail::kSignBit;
  return x;
}

constexpr Bits Abs(Bits x) {
  x.signExponent &= detail::kExponentMask;
  return x;
}

constexpr Bits Subtract(Bits a, Bits b, Flags& flags,
                        Rounding rounding = Rounding::kNearest) {
  const Class cb = ClassOf(b);
  // A NaN operand keeps its own sign: only numbers are negated.
  return Add(a, IsNaNOrUnsupported(cb) ? b : Negate(b), flags, rounding);
}

constexpr Bits Multiply(Bits a, Bits b, Flags& flags,
                        Rounding rounding = Rounding::kNearest) {
  const Class ca = ClassOf(a), cb = ClassOf(b);
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb))
    return NaNResult(a, ca, b, cb, flags);
  const bool negative = a.negative() != b.negative();
  if (ca == Class::kInfinity || cb == Class::kInfinity) {
    if (ca == Class::kZero || cb == Class::kZero) return Invalid(flags);
    return Infinity(negative);
  }
  if (ca == Class::kZero || cb == Class::kZero) return Zero(negative);
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  const U128 product = U128{ua.significand} * ub.significand;
  return RoundPack(negative, ua.exponent + ub.exponent + 1, product, rounding,
                   flags);
}

constexpr Bits Divide(Bits a, Bits b, Flags& flags,
                      Rounding rounding = Rounding::kNearest) {
  const Class ca = ClassOf(a), cb = ClassOf(b);
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb))
    return NaNResult(a, ca, b, cb, flags);
  const bool negative = a.negative() != b.negative();
  if (ca == Class::kInfinity) {
    return cb == Class::kInfinity ? Invalid(flags) : Infinity(negative);
  }
  if (cb == Class::kInfinity) return Zero(negative);
  if (cb == Class::kZero) {
    if (ca == Class::kZero) return Invalid(flags);
    flags.Raise(kDivideByZero);
    return Infinity(negative);
  }
  if (ca == Class::kZero) return Zero(negative);
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  // 65 quotient bits and the remainder as a sticky bit are all the rounding
  // needs. With both significands normalised the quotient's leading bit is
  // known: a * 2^64 / b = 2^64 + (a - b) * 2^64 / b when a >= b, and
  // a * 2^65 / b = 2^64 + (2a - b) * 2^64 / b otherwise, where 0 <= a - b
  // < b and 0 < 2a - b < b. So one division with a quotient below 2^64 gives
  // the rest.
  // The excess is below 2^64 even where 2a is not, so it is formed modulo
  // 2^64.
  const std::uint64_t sa = ua.significand, sb = ub.significand;
  const bool aSmaller = sa < sb;
  const Quotient64 q = DivideWide(aSmaller ? 2 * sa - sb : sa - sb, 0, sb);
  const U128 quotient = (U128{1} << 64) + q.quotient;
  return RoundPack(negative, ua.exponent - ub.exponent + 1 - (aSmaller ? 1 : 0),
                   (quotient << 62) | (q.remainder != 0 ? 1 : 0), rounding,
                   flags);
}

inline constexpr Bits kTen{0xA000000000000000, detail::kExponentBias + 3};

// x / 10, bit for bit what Divide(x, 10) gives: a finite x takes the
// quotient from ShiftedTenth, with no wide division; anything else goes the
// general way.
constexpr Bits DivideByTen(Bits x, Flags& flags,
                           Rounding rounding = Rounding::kNearest) {
  if (ClassOf(x) != Class::kFinite) return Divide(x, kTen, flags, rounding);
  const Unpacked u = Unpack(x);
  const TenthQuotient q = ShiftedTenth(u.significand);
  // x = s * 2^(e - 63), so x / 10 = (s * 2^64 / 10) * 2^(e - 127).
  return RoundPack(u.negative, u.exponent, q.quotient | (q.inexact ? 1 : 0),
                   rounding, flags);
}

// x * 10, bit for bit what Multiply(x, 10) gives, without the second
// operand's checks.
constexpr Bits MultiplyByTen(Bits x, Flags& flags,
                             Rounding rounding = Rounding::kNearest) {
  if (ClassOf(x) != Class::kFinite) return Multiply(x, kTen, flags, rounding);
  const Unpacked u = Unpack(x);
  // x * 10 = (s * 10) * 2^(e - 63).
  return RoundPack(u.negative, u.exponent + 64, U128{u.significand} * 10,
                   rounding, flags);
}

// x rounded to its 64 leading significant bits, to nearest even, for a
// whole number x below 2^128.
constexpr U128 RoundToSignificand(U128 x) {
  if (LeadingZeros(x) >= 64) return x;
  const Unpacked r = RoundNormal(false, 127, x);  // r.significand * 2^(e - 63)
  return U128{r.significand} << (r.exponent - 63);
}

// The digits that the chain x = (x - whole) * 10, whole = IntPart(x) takes
// off a fraction 0 <= x < 1, each product rounded to nearest, for at most
// 18 digits. Every value of the chain is a whole multiple of x's last place
// 2^-F: a rounding to 64 significant bits only clears low bits. So the chain
// runs on the integer x * 2^F, where ten times it is exact and its rounding
// is the product's. A fraction below 2^-61, where F would leave no room,
// gives 18 zeros anyway: 10^18 * x stays below 1 with every rounding.
constexpr void FractionDigits(Bits x, int count, int* digits) {
  U128 a = 0;
  int f = 0;
  if (ClassOf(x) == Class::kFinite && Unpack(x).exponent >= 63 - 124) {
    a = Unpack(x).significand;
    f = 63 - Unpack(x).exponent;
  }
  for (int i = 0; i < count; ++i) {
    const U128 product = RoundToSignificand(a * 10);
    const U128 whole = product >> f;
    digits[i] = static_cast<int>(whole);
    a = product - (whole << f);
  }
}

constexpr Bits Sqrt(Bits x, Flags& flags,
                    Rounding rounding = Rounding::kNearest) {
  const Class c = ClassOf(x);
  if (IsNaNOrUnsupported(c)) return NaNResult(x, c, flags);
  if (c == Class::kZero) return x;
  if (x.negative()) return Invalid(flags);
  if (c == Class::kInfinity) return x;
  const Unpacked u = Unpack(x);
  // value = radicand * 2^(power), power even.
  int power = u.exponent - 63;
  U128 radicand = u.significand;
  if (power % 2 != 0) {
    radicand <<= 1;
    --power;
  }
  // floor(sqrt(radicand * 4^kExtra)) digit by digit: 33 + kExtra root bits.
  constexpr int kExtra = 34;
  U128 remainder = 0;
  U128 root = 0;
  for (int i = 33 + kExtra - 1; i >= 0; --i) {
    const unsigned pair =
        i >= kExtra ? static_cast<unsigned>(radicand >> (2 * (i - kExtra))) & 3
                    : 0;
    remainder = (remainder << 2) | pair;
    const U128 trial = (root << 2) | 1;
    root <<= 1;
    if (remainder >= trial) {
      remainder -= trial;
      root |= 1;
    }
  }
  // root * 2^(power / 2 - kExtra), with the remainder as a sticky bit.
  const U128 significand = (root << 8) | (remainder != 0 ? 1 : 0);
  return RoundPack(false, power / 2 - kExtra - 8 + 127, significand, rounding,
                   flags);
}

// --- Comparisons -------------------------------------------------------------

enum class Order { kLess, kEqual, kGreater, kUnordered };

// Compares as the x87's unordered compare does: a NaN operand gives
// Unordered, raising invalid only for a signalling NaN or a refused
// encoding. Zeros of either sign are equal.
constexpr Order Compare(Bits a, Bits b, Flags& flags) {
  if (IsNormalOrZero(a) && IsNormalOrZero(b)) {
    // The usual case: the magnitudes order as their encodings do; zeros of
    // either sign count as positive.
    const bool na = a.negative() && a.significand != 0;
    const bool nb = b.negative() && b.significand != 0;
    if (na != nb) return na ? Order::kLess : Order::kGreater;
    auto magnitude = [](Bits x) {
      return (U128{static_cast<std::uint64_t>(x.biasedExponent())} << 64) |
             x.significand;
    };
    const U128 ka = magnitude(a), kb = magnitude(b);
    if (ka == kb) return Order::kEqual;
    return (ka > kb) != na ? Order::kGreater : Order::kLess;
  }
  const Class ca = ClassOf(a), cb = ClassOf(b);
  if (IsNaNOrUnsupported(ca) || IsNaNOrUnsupported(cb)) {
    if (ca == Class::kSignalingNaN || ca == Class::kUnsupported ||
        cb == Class::kSignalingNaN || cb == Class::kUnsupported)
      flags.Raise(kInvalid);
    return Order::kUnordered;
  }
  if (ca == Class::kZero && cb == Class::kZero) return Order::kEqual;
  if (a.negative() != b.negative())
    return a.negative() ? Order::kLess : Order::kGreater;
  if (ca == Class::kZero || cb == Class::kZero || ca == Class::kInfinity ||
      cb == Class::kInfinity) {
    // One side is zero or infinite: the classes alone decide.
    auto rank = [](Class c, bool negative) {
      const int r = c == Class::kZero ? 0 : c == Class::kFinite ? 1 : 2;
      return negative ? -r : r;
    };
    const int ra = rank(ca, a.negative()), rb = rank(cb, b.negative());
    return ra == rb ? Order::kEqual : ra < rb ? Order::kLess : Order::kGreater;
  }
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.exponent == ub.exponent && ua.significand == ub.significand)
    return Order::kEqual;
  const bool aLarger = ua.exponent != ub.exponent
                           ? ua.exponent > ub.exponent
                           : ua.significand > ub.significand;
  return aLarger != a.negative() ? Order::kGreater : Order::kLess;
}

// --- Conversions -------------------------------------------------------------

constexpr Bits FromDouble(double d, Flags& flags) {
  const std::uint64_t raw = DoubleBits(d);
  const bool negative = (raw & kDoubleSign) != 0;
  const int exponent = static_cast<int>((raw & ~kDoubleSign) >> 52);
  const std::uint64_t fraction = raw & kDoubleFraction;
  if (exponent == kDoubleFormat.reservedExponent) {
    if (fraction == 0) return Infinity(negative);
    const Bits nan = Pack(negative, detail::kExponentMask,
                          detail::kIntegerBit | (fraction << 11));
    if (!(fraction & (std::uint64_t{1} << 51))) {
      flags.Raise(kInvalid);
      return Quieted(nan);
    }
    return nan;
  }
  if (exponent == 0) {
    if (fraction == 0) return Zero(negative);
    flags.Raise(kDenormal);
    return RoundPack(negative, -1022 - 52 + 127, fraction, Rounding::kNearest,
                     flags);
  }
  return Pack(negative, exponent - kDoubleFormat.bias + detail::kExponentBias,
              detail::kIntegerBit | (fraction << 11));
}

constexpr Bits FromInt64(std::int64_t n) {
  Flags exact;
  const bool negative = n < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n)
                                           : static_cast<std::uint64_t>(n);
  return RoundPack(negative, 127, magnitude, Rounding::kNearest, exact);
}

constexpr Bits FromUint64(std::uint64_t n) {
  Flags exact;
  return RoundPack(false, 127, n, Rounding::kNearest, exact);
}

// The value rounded to a 64-bit double.
constexpr double ToDouble(Bits x, Flags& flags,
                          Rounding rounding = Rounding::kNearest) {
  const std::uint64_t sign = x.negative() ? kDoubleSign : 0;
  switch (ClassOf(x)) {
    case Class::kZero: return DoubleOfBits(sign);
    case Class::kInfinity: return DoubleOfBits(sign | kDoubleInfinity);
    case Class::kUnsupported:
      flags.Raise(kInvalid);
      return DoubleOfBits(0xFFF8000000000000);
    case Class::kSignalingNaN: flags.Raise(kInvalid); [[fallthrough]];
    case Class::kQuietNaN:
      return DoubleOfBits(sign | kDoubleInfinity | (std::uint64_t{1} << 51) |
                          ((x.significand << 1) >> 12));
    case Class::kFinite: break;
  }
  const Unpacked u = Unpack(x);
  return RoundPackDouble(u.negative, u.exponent + 64, u.significand, rounding,
                         flags);
}

// The value rounded to a whole number, still in the 80-bit format.
constexpr Bits RoundToInteger(Bits x, Flags& flags, Rounding rounding) {
  const Class c = ClassOf(x);
  if (IsNaNOrUnsupported(c)) return NaNResult(x, c, flags);
  if (c != Class::kFinite) return x;
  const Unpacked u = Unpack(x);
  if (u.exponent >= 63) return x;
  // Bits below the units place: all 64 when the value is below one half.
  const int fractionBits = 63 - u.exponent;
  if (fractionBits > 64) {
    flags.Raise(kInexact);
    const bool up = RoundsUp(u.negative, false, 1, 2, rounding);
    return up ? Pack(u.negative, detail::kExponentBias, detail::kIntegerBit)
              : Zero(u.negative);
  }
  const U128 value = u.significand;
  const U128 unit = U128{1} << fractionBits;
  const U128 rest = value & (unit - 1);
  U128 whole = value >> fractionBits;
  if (rest != 0) flags.Raise(kInexact);
  if (RoundsUp(u.negative, whole & 1, rest, unit >> 1, rounding)) {
    // One more may carry into a new leading bit: packed anew.
    Flags exact;
    return RoundPack(u.negative, 127, whole + 1, Rounding::kNearest, exact);
  }
  if (whole == 0) return Zero(u.negative);
  // The fraction bits cleared: the leading bit and the exponent stay.
  return Pack(u.negative, u.exponent + detail::kExponentBias,
              static_cast<std::uint64_t>(whole << fractionBits));
}

// The value rounded to a signed integer of `bits` bits (32 or 64). A value
// out of range, a NaN or an infinity raises invalid and gives the integer
// indefinite, the most negative value.
constexpr std::int64_t ToInteger(Bits x, int bits, Flags& flags,
                                 Rounding rounding) {
  const std::int64_t indefinite =
      bits == 64 ? INT64_MIN : -(std::int64_t{1} << (bits - 1));
  // An invalid conversion raises nothing else.
  Flags roundingFlags;
  const Bits rounded = RoundToInteger(x, roundingFlags, rounding);
  const Class c = ClassOf(rounded);
  const std::uint64_t limit = std::uint64_t{1} << (bits - 1);
  const Unpacked u = c == Class::kFinite ? Unpack(rounded) : Unpacked{};
  if ((c != Class::kFinite && c != Class::kZero) ||
      (c == Class::kFinite &&
       (u.exponent >= bits ||
        (u.significand >> (63 - u.exponent)) > limit - (u.negative ? 0 : 1)))) {
    flags.Raise(kInvalid);
    return indefinite;
  }
  flags.Raise(roundingFlags.raised);
  if (c == Class::kZero) return 0;
  const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  return u.negative ? static_cast<std::int64_t>(0 - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

// x * 2^n for n truncated to a whole number.
constexpr Bits Scale(Bits x, Bits n, Flags& flags) {
  const Class cx = ClassOf(x), cn = ClassOf(n);
  if (IsNaNOrUnsupported(cx) || IsNaNOrUnsupported(cn))
    return NaNResult(x, cx, n, cn, flags);
  if (cn == Class::kInfinity) {
    if (!n.negative())
      return cx == Class::kZero       ? Invalid(flags)
             : cx == Class::kInfinity ? x
                                      : Infinity(x.negative());
    return cx == Class::kInfinity ? Invalid(flags) : Zero(x.negative());
  }
  if (cx != Class::kFinite) return x;
  // Scales beyond the whole exponent range saturate: the result is then
  // certain to overflow or vanish.
  constexpr int kLimit = 1 << 17;
  int shift = 0;
  if (cn == Class::kFinite) {
    const Unpacked un = Unpack(n);
    if (un.exponent >= 17) {
      shift = kLimit;
    } else if (un.exponent >= 0) {
      shift = static_cast<int>(un.significand >> (63 - un.exponent));
    }
    if (un.negative) shift = -shift;
  }
  const Unpacked ux = Unpack(x);
  return RoundPack(ux.negative, ux.exponent + shift + 64, ux.significand,
                   Rounding::kNearest, flags);
}

// --- The integer digit chain ------------------------------------------------

// Whether a > b, for two positive values in the normal range or zero: their
// encodings order as the values do.
constexpr bool GreaterPositive(Bits a, Bits b) {
  return a.signExponent != b.signExponent ? a.signExponent > b.signExponent
                                          : a.significand > b.significand;
}

// The whole part of a value clamped into 0..19, below 0 counting as 0.
constexpr int ClampedDigit(Bits x) {
  const Class c = ClassOf(x);
  if (x.negative() || c == Class::kZero) return 0;
  if (c != Class::kFinite) return c == Class::kInfinity ? 19 : 0;
  const Unpacked u = Unpack(x);
  if (u.exponent < 0) return 0;
  if (u.exponent > 4) return 19;
  const auto whole = static_cast<int>(u.significand >> (63 - u.exponent));
  return whole < 19 ? whole : 19;
}

// One step of the digit chain on a term t (x = t): next = t / 10, and the
// digit t - 10 * IntPart(next), next counting as 0 unless above `limit`,
// truncated into 0..19. The general operations, for any term.
constexpr int DigitStep(Bits term, Bits limit, Bits& next, Flags& flags) {
  next = DivideByTen(term, flags);
  const Bits whole = GreaterPositive(next, limit)
                         ? RoundToInteger(next, flags, Rounding::kTowardZero)
                         : Zero(false);
  return ClampedDigit(Subtract(term, MultiplyByTen(whole, flags), flags));
}

// The same step for a term 1/2 <= t < 2^64, on integers. The whole part W
// of next is below 2^61, so 10 * W is an exact integer below 2^64, and
// t - 10 * W is exact too: both lie on t's grid of 2^(e - 63) and differ by
// less than 2^64 of its units.
constexpr int SmallDigitStep(Unpacked t, Bits limit, Bits& next) {
  const TenthQuotient q = ShiftedTenth(t.significand);
  const Unpacked n =
      RoundNormal(false, t.exponent, q.quotient | (q.inexact ? 1 : 0));
  next = Pack(false, n.exponent + detail::kExponentBias, n.significand);
  const std::uint64_t whole = n.exponent >= 0 && GreaterPositive(next, limit)
                                  ? n.significand >> (63 - n.exponent)
                                  : 0;
  const int shift = 63 - t.exponent;
  const U128 tenfold = U128{10 * whole} << shift;
  if (tenfold >= t.significand) return 0;
  const U128 digit = (t.significand - tenfold) >> shift;
  return digit < 19 ? static_cast<int>(digit) : 19;
}

// The same step for a term 2^64 <= t < 2^16000, all but the rounding on
// integers: t and P = 10 * IntPart(next), rounded, are whole numbers, so
// the digit of their rounded difference is that of the exact one (a
// rounding keeps a whole number below 19 and crosses neither 0 nor 19).
// False, with nothing decided, where the two lie further apart than the
// step expects.
constexpr bool LargeDigitStep(Unpacked t, Bits limit, Bits& next, int& digit) {
  const TenthQuotient q = ShiftedTenth(t.significand);
  const Unpacked n =
      RoundNormal(false, t.exponent, q.quotient | (q.inexact ? 1 : 0));
  next = Pack(false, n.exponent + detail::kExponentBias, n.significand);
  const int fraction = n.exponent < 63 ? 63 - n.exponent : 0;
  const std::uint64_t whole = n.significand >> fraction << fraction;
  const Unpacked p = RoundNormal(false, n.exponent + 64, U128{whole} * 10);
  const int low = t.exponent < p.exponent ? t.exponent : p.exponent;
  if (!GreaterPositive(next, limit) || low < 63 || t.exponent - low > 2 ||
      p.exponent - low > 2)
    return false;
  const U128 a = U128{t.significand} << (t.exponent - low);
  const U128 b = U128{p.significand} << (p.exponent - low);
  const int scale = low - 63;
  if (a <= b) {
    digit = 0;
  } else {
    const U128 difference = a - b;
    digit = scale >= 5 || (difference << scale) >= 19
                ? 19
                : static_cast<int>(difference << scale);
  }
  return true;
}

// One step of the chain, by the cheapest of the three that applies.
constexpr int AnyDigitStep(Bits term, Bits limit, Bits& next, Flags& flags) {
  const Unpacked t = Unpack(term);
  if (t.exponent >= -1 && t.exponent < 64)
    return SmallDigitStep(t, limit, next);
  int digit = 0;
  if (t.exponent >= 64 && t.exponent < 16000 &&
      LargeDigitStep(t, limit, next, digit))
    return digit;
  return DigitStep(term, limit, next, flags);
}

// The digit chain of a value a >= 0 (AppendIntegerDigits in the formatter):
// the terms a, a/10, a/100, ... while they are above `limit`, a positive
// value in the normal range, each rounded to nearest. The digit of the k-th
// term (from 1) goes to digits[k % capacity]; returns the number of terms.
constexpr int IntegerDigits(Bits a, Bits limit, int* digits, int capacity,
                            Flags& flags) {
  int count = 0;
  for (Bits term = a; GreaterPositive(term, limit);) {
    Bits next;
    digits[++count % capacity] = AnyDigitStep(term, limit, next, flags);
    term = next;
  }
  return count;
}

// The constants as the x87 loads them with rounding to nearest.
inline constexpr Bits kPi{0xC90FDAA22168C235, 0x4000};
inline constexpr Bits kLn2{0xB17217F7D1CF79AC, 0x3FFE};
inline constexpr Bits kLog2E{0xB8AA3B295C17F0BC, 0x3FFF};
inline constexpr Bits kOne{detail::kIntegerBit, detail::kExponentBias};

// 2^f - 1 for f in [-1, 1], and y * log2 x. Computed with more than twice
// the precision of the result and rounded once to nearest.
Bits TwoToTheMinusOne(Bits f, Flags& flags);
Bits YLog2X(Bits y, Bits x, Flags& flags);

}  // namespace rt::soft
