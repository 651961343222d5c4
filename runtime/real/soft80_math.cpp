// The logarithm and exponential steps of the software unit. Both are
// computed with a 128-bit significand, about twice the precision of the
// result. The x87 unit's own steps are not correctly rounded in every case:
// its results differ from the correctly rounded ones now and then when the
// exact value lies within about a tenth of a unit in the last place of
// halfway between two 64-bit values. The steps here follow it where it is
// known how (log2 x is rounded to the unit's inner precision before the
// multiplication by y) and round correctly otherwise.
#include <utility>

#include "runtime/real/soft80.h"
#include "runtime/real/soft80_internals.h"

namespace rt::soft {
namespace {

// A working value: significand * 2^(exponent - 127), the significand
// normalised (bit 127 set) unless the value is zero. Every operation
// truncates; the error stays within a few units of the 128th bit.
struct Wide {
  bool negative = false;
  int exponent = 0;
  U128 significand = 0;
};

Wide Normalised(Wide w) {
  if (w.significand == 0) return {};
  const int shift = LeadingZeros(w.significand);
  w.significand <<= shift;
  w.exponent -= shift;
  return w;
}

Wide FromBits(Bits x) {
  if (ClassOf(x) == Class::kZero) return {};
  const Unpacked u = Unpack(x);
  return {u.negative, u.exponent, U128{u.significand} << 64};
}

Wide FromInt(int n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude =
      negative ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  return Normalised({negative, 127, magnitude});
}

Wide Negated(Wide w) {
  w.negative = !w.negative;
  return w;
}

Wide Multiply(Wide a, Wide b) {
  if (a.significand == 0 || b.significand == 0) return {};
  constexpr U128 kLow = ~std::uint64_t{0};
  const U128 a1 = a.significand >> 64, a0 = a.significand & kLow;
  const U128 b1 = b.significand >> 64, b0 = b.significand & kLow;
  const U128 middle1 = a1 * b0, middle2 = a0 * b1;
  const U128 carry = ((a0 * b0) >> 64) + (middle1 & kLow) + (middle2 & kLow);
  const U128 high = a1 * b1 + (middle1 >> 64) + (middle2 >> 64) + (carry >> 64);
  return Normalised(
      {a.negative != b.negative, a.exponent + b.exponent + 1, high});
}

Wide Add(Wide a, Wide b) {
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  if (a.exponent < b.exponent) std::swap(a, b);
  const int distance = a.exponent - b.exponent;
  const U128 aligned = distance >= 128 ? 0 : b.significand >> distance;
  if (a.negative == b.negative) {
    const U128 sum =
        (a.significand >> 1) + (aligned >> 1) + (a.significand & aligned & 1);
    return Normalised({a.negative, a.exponent + 1, sum});
  }
  if (a.significand >= aligned)
    return Normalised({a.negative, a.exponent, a.significand - aligned});
  return Normalised({b.negative, a.exponent, aligned - a.significand});
}

// a / k for a small whole k.
Wide DivideBy(Wide a, std::uint32_t k) {
  const U128 quotient = a.significand / k;
  const U128 remainder = a.significand % k;
  // A normalised significand is at least 2^127, so the quotient by a 32-bit
  // k is never 0 and the shift stays below 128.
  const int shift = LeadingZeros(quotient);
  // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult)
  const U128 low = shift == 0 ? 0 : (remainder << shift) / k;
  return {a.negative, a.exponent - shift, (quotient << shift) | low};
  // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
}

// a / b, bit by bit.
Wide Divide(Wide a, Wide b) {
  if (a.significand == 0) return {};
  U128 remainder = a.significand;
  U128 quotient = 0;
  bool carry = false;  // the bit shifted out of the remainder
  for (int i = 0; i < 128; ++i) {
    quotient <<= 1;
    if (carry || remainder >= b.significand) {
      remainder -= b.significand;
      quotient |= 1;
    }
    carry = (remainder >> 127) != 0;
    remainder <<= 1;
  }
  return Normalised(
      {a.negative != b.negative, a.exponent - b.exponent, quotient});
}

// Rounds a normalised significand to its top `bits` bits, to nearest even.
Wide RoundedTo(Wide w, int bits) {
  if (w.significand == 0) return w;
  const int dropped = 128 - bits;
  const U128 half = U128{1} << (dropped - 1);
  const U128 rest = w.significand & ((half << 1) - 1);
  U128 kept = w.significand >> dropped;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if ((kept >> bits) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++w.exponent;
  }
  w.significand = kept << dropped;
  return w;
}

// Rounds to the 80-bit format, to nearest.
Bits Rounded(Wide w, Flags& flags) {
  return RoundPack(w.negative, w.exponent, w.significand, Rounding::kNearest,
                   flags);
}

// Sums the terms of a series until they no longer reach the sum's last bit.
template <class NextTerm>
Wide SumSeries(Wide first, NextTerm next) {
  Wide sum = first;
  for (int k = 1; k < 200; ++k) {
    const Wide addend = next(k);
    if (addend.significand == 0 || addend.exponent < sum.exponent - 130) break;
    sum = Add(sum, addend);
  }
  return sum;
}

// The precision the x87 unit keeps log2 x to in y log2 x.
constexpr int kLog2Bits = 68;

// ln 2 to 128 bits, and log2 e from it.
const Wide kLn2Wide{false, -1,
                    (U128{0xB17217F7D1CF79AB} << 64) | 0xC9E3B39803F2F6AF};
const Wide kOne = FromInt(1);
const Wide kLog2EWide = Divide(kOne, kLn2Wide);

// The natural logarithm of m in [1/sqrt 2, sqrt 2] as 2 atanh((m-1)/(m+1)).
Wide LnNearOne(Wide m) {
  const Wide s = Divide(Add(m, Negated(kOne)), Add(m, kOne));
  if (s.significand == 0) return {};
  const Wide s2 = Multiply(s, s);
  Wide power = s;
  Wide sum = SumSeries(s, [&](int k) {
    power = Multiply(power, s2);
    return DivideBy(power, static_cast<std::uint32_t>(2 * k + 1));
  });
  ++sum.exponent;
  return sum;
}

// log2 of a finite positive value.
Wide Log2(Bits x) {
  const Unpacked u = Unpack(x);
  constexpr std::uint64_t kSqrt2 = 0xB504F333F9DE6484;  // sqrt 2 * 2^63
  Wide m{false, 0, U128{u.significand} << 64};
  int exponent = u.exponent;
  if (u.significand > kSqrt2) {
    m.exponent = -1;
    ++exponent;
  }
  return Add(Multiply(LnNearOne(m), kLog2EWide), FromInt(exponent));
}

}  // namespace

Bits TwoToTheMinusOne(Bits f, Flags& flags) {
  const Class c = ClassOf(f);
  if (IsNaNOrUnsupported(c)) return NaNResult(f, c, flags);
  if (c == Class::kZero) return f;
  if (c == Class::kInfinity) {
    return f.negative() ? Pack(true, detail::kExponentBias, detail::kIntegerBit)
                        : f;
  }
  // expm1(f ln 2) = t + t^2/2! + t^3/3! + ...
  const Wide t = Multiply(FromBits(f), kLn2Wide);
  Wide term = t;
  const Wide sum = SumSeries(t, [&](int k) {
    term = DivideBy(Multiply(term, t), static_cast<std::uint32_t>(k + 1));
    return term;
  });
  flags.Raise(kInexact);
  return Rounded(sum, flags);
}

Bits YLog2X(Bits y, Bits x, Flags& flags) {
  const Class cy = ClassOf(y), cx = ClassOf(x);
  if (IsNaNOrUnsupported(cx) || IsNaNOrUnsupported(cy))
    return NaNResult(x, cx, y, cy, flags);
  if (x.negative() && cx != Class::kZero) return Invalid(flags);
  if (cx == Class::kZero) {
    // log2 0 = -inf: y * -inf.
    if (cy == Class::kZero) return Invalid(flags);
    if (cy == Class::kFinite) flags.Raise(kDivideByZero);
    return Infinity(!y.negative());
  }
  if (cx == Class::kInfinity) {
    if (cy == Class::kZero) return Invalid(flags);
    return Infinity(y.negative());
  }
  const Wide log2x = Log2(x);
  if (log2x.significand == 0) {  // x = 1
    if (cy == Class::kInfinity) return Invalid(flags);
    return Zero(y.negative());
  }
  if (cy == Class::kInfinity) return Infinity(y.negative() != log2x.negative);
  if (cy == Class::kZero) return Zero(y.negative() != log2x.negative);
  flags.Raise(kInexact);
  // The x87 unit holds log2 x to about 68 bits before it multiplies by y;
  // rounding it there as well makes the results agree with the unit's in
  // more of the cases that lie close to halfway between two 64-bit values.
  return Rounded(Multiply(FromBits(y), RoundedTo(log2x, kLog2Bits)), flags);
}

}  // namespace rt::soft
