// Text of integers and reals for Write/WriteLn.
//
// A real is turned into digits one at a time with x87 extended arithmetic
// (long double, 64-bit significand, each operation rounded once to nearest),
// so that every rounding decision, including the ones on values that lie
// exactly halfway, comes out as the programs' output has always shown it. No
// C library formatting is used: its correctly rounded digits would differ.
//
// The programs run with the invalid-operation, division-by-zero and overflow
// exceptions unmasked, so nothing here may raise them: infinities and NaNs are
// recognised from their bits before any arithmetic, the integer part of a
// value is taken by clearing significand bits, and every value converted to
// int is known to be small.
#include "runtime/realfmt.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace rt {
namespace {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10,
              "long double must be the x87 80-bit extended type");

constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr int kExponentBias = 16383;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::size_t kMaxItemLength = 255;

// The two fields of an 80-bit value: the significand with its explicit
// integer bit, and the word holding the sign and the biased exponent.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
};

ExtendedBits BitsOf(long double value) {
  ExtendedBits bits;
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &value, sizeof raw);
  std::memcpy(&bits.significand, raw, sizeof bits.significand);
  std::memcpy(&bits.signExponent, raw + 8, sizeof bits.signExponent);
  return bits;
}

long double FromBits(std::uint16_t signExponent, std::uint64_t significand) {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &significand, sizeof significand);
  std::memcpy(raw + 8, &signExponent, sizeof signExponent);
  long double value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

// The value truncated toward zero. Working on the bits keeps it exact and free
// of any floating-point exception for every finite value.
long double IntPart(long double value) {
  ExtendedBits bits = BitsOf(value);
  const int exponent = (bits.signExponent & kExponentMask) - kExponentBias;
  if (exponent < 0) return FromBits(bits.signExponent & kSignBit, 0);
  if (exponent >= 63) return value;  // No fraction bits left.
  const std::uint64_t fractionBits = (std::uint64_t{1} << (63 - exponent)) - 1;
  return FromBits(bits.signExponent, bits.significand & ~fractionBits);
}

long double FracPart(long double value) { return value - IntPart(value); }

// trunc() of a digit computation. The values are within a rounding error of
// 0..19; the clamp keeps the conversion to int safe even if they were not.
int DigitValue(long double value) {
  const long double whole = IntPart(value);
  if (whole < 0) return 0;
  if (whole > 19) return 19;
  return static_cast<int>(whole);
}

// Per-kind layout constants: the default width, the smallest width of the
// exponent form, the length of the exponent part ("E", sign, digits), the
// number of significant digits, and the tolerance by which a value just below
// a power of ten still counts as reaching it. The tolerances are a little
// below 1e-15 and 1e-16 and must be exactly these 80-bit values.
struct KindConstants {
  int defaultWidth;
  int minWidth;
  int exponentPart;
  int digits;
  long double tolerance;
};

KindConstants ConstantsOf(RealKind kind) {
  if (kind == RealKind::Double) {
    return {23, 9, 5, 16, FromBits(0x3FCD, 0x901D7CF73AB0ACCA)};
  }
  return {25, 10, 6, 17, FromBits(0x3FC9, 0xE69594BEC44DE13E)};
}

enum class Special { None, PlusInf, MinusInf, NaN };

// Classifies the value by its bits, so that no comparison touches a NaN.
// Encodings the x87 refuses as operands (pseudo-infinities, pseudo-NaNs and
// unnormals, which have the integer bit clear) are shown as "Nan" as well.
Special Classify(long double value) {
  const ExtendedBits bits = BitsOf(value);
  const int exponent = bits.signExponent & kExponentMask;
  const bool integerBit = (bits.significand & kIntegerBit) != 0;
  if (exponent == kExponentMask) {
    if (bits.significand == kIntegerBit) {
      return (bits.signExponent & kSignBit) ? Special::MinusInf
                                            : Special::PlusInf;
    }
    return Special::NaN;
  }
  if (exponent != 0 && !integerBit) return Special::NaN;
  return Special::None;
}

std::string_view SpecialText(Special special) {
  switch (special) {
    case Special::PlusInf:
      return "+Inf";
    case Special::MinusInf:
      return "-Inf";
    default:
      return "Nan";
  }
}

// The working digits of a real. Index 0 is a spare digit in front of the
// first one; a carry out of the leading digit ends there.
class Digits {
 public:
  // Appends a digit value of 0..19; a value of 10 or more carries one into
  // the digit before it.
  void Append(int value) {
    if (value >= 10) {
      value -= 10;
      AddOneToLast();
    }
    if (count_ < kCapacity) digits_[count_++] = value;
  }

  // Adds one to the last digit, carrying leftwards past nines.
  void AddOneToLast() {
    int i = count_ - 1;
    while (++digits_[i] == 10 && i > 0) {
      digits_[i] = 0;
      --i;
    }
  }

  // Drops the spare digit when no carry reached it. Returns whether it was
  // kept, which makes the number one decimal place longer.
  bool Normalise() {
    if (digits_[0] != 0) return true;
    std::copy(digits_ + 1, digits_ + count_, digits_);
    --count_;
    return false;
  }

  int count() const { return count_; }

  // The digit character at index i, "0" past the last digit.
  char At(int i) const {
    return static_cast<char>('0' + (i < count_ ? digits_[i] : 0));
  }

 private:
  static constexpr int kCapacity = 40;
  int digits_[kCapacity] = {};
  int count_ = 1;
};

// The text of an item before the blank fill. Never longer than 255.
class Text {
 public:
  void Add(char c) {
    if (length_ < kMaxItemLength) chars_[length_++] = c;
  }
  void Add(std::string_view s) {
    for (char c : s) Add(c);
  }
  std::string_view view() const { return {chars_, length_}; }

 private:
  char chars_[kMaxItemLength];
  std::size_t length_ = 0;
};

// The text right-aligned in a field of the given width, at most 255
// characters wide.
ItemText Filled(std::string_view text, int width) {
  ItemText item;
  const std::size_t field =
      std::min<std::size_t>(width > 0 ? width : 0, kMaxItemLength);
  const std::size_t blanks = field > text.size() ? field - text.size() : 0;
  std::memset(item.chars, ' ', blanks);
  std::memcpy(item.chars + blanks, text.data(), text.size());
  item.length = blanks + text.size();
  return item;
}

// What a finite real is written as once its width and decimals are settled.
struct Format {
  int width;
  int decimals;  // kUnset for the exponent form.
  int budget;    // How many significant digits may still be formed.
};

// Appends the integer digits of the magnitude a, largest first, while the
// budget lasts, and returns their count k (the number of terms a, a/10,
// a/100, ... above 1 - tolerance). When the budget runs out with terms left,
// the next digit rounds the last one and the budget becomes negative, which
// suppresses the fraction digits.
int AppendIntegerDigits(long double a, long double tolerance, int& budget,
                        Digits& digits) {
  // Only the last (smallest) terms give digits, so a ring of them suffices.
  constexpr int kRing = 32;
  long double terms[kRing];
  const long double limit = 1.0L - tolerance;
  int count = 0;
  for (long double q = a; q > limit; q = q / 10) {
    ++count;
    terms[count % kRing] = q;
  }
  // The digit of term i is term i minus ten times the whole part of the term
  // after it; the term after the last kept one counts as 0.
  auto digitOf = [&](int i) {
    const long double next =
        i == count ? 0.0L : IntPart(terms[(i + 1) % kRing]);
    return DigitValue(terms[i % kRing] - 10 * next);
  };
  int i = count;
  for (; i >= 1 && budget > 0; --i, --budget) digits.Append(digitOf(i));
  if (i >= 1) {
    if (digitOf(i) >= 5) digits.AddOneToLast();
    budget = -1;
  }
  return count;
}

// Appends the fraction digits of the magnitude a. Without integer digits, the
// leading fraction zeros are skipped first by scaling up, each one lowering
// the exponent and, in fixed form, the budget. The value is rounded by adding
// half a unit of the last position before the digits are taken off.
void AppendFractionDigits(long double a, int integerCount,
                          long double tolerance, Format& format, int& exponent,
                          Digits& digits) {
  const bool fixed = format.decimals != kUnset;
  a = FracPart(a);
  if (fixed && format.budget > format.decimals) format.budget = format.decimals;
  if (integerCount == 0 && a != 0) {
    const long double limit = 0.1L - tolerance;
    while (a < limit) {
      a = a * 10;
      --exponent;
      if (fixed) --format.budget;
    }
    --exponent;
  }
  if (format.budget < 0) return;
  long double power = 1;
  for (int i = 0; i < format.budget; ++i) power = power * 10;
  const long double half = 0.5L / power;
  if (a >= half) a = a + half;
  if (IntPart(a) == 1) {
    digits.AddOneToLast();
    a = FracPart(a);
  }
  for (int i = 0; i < format.budget; ++i) {
    a = FracPart(a) * 10;
    digits.Append(DigitValue(a));
  }
}

// "E", the exponent's sign and its magnitude with leading zeros up to the
// given number of digits.
void AddExponent(Text& text, int exponent, int minDigits) {
  text.Add('E');
  text.Add(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char buffer[12];
  int length = 0;
  for (int rest = magnitude; rest > 0 || length < minDigits; rest /= 10) {
    buffer[length++] = static_cast<char>('0' + rest % 10);
  }
  while (length > 0) text.Add(buffer[--length]);
}

// d.ddddE+xxx with the sign position (blank or "-") in front.
void LayOutExponentForm(Text& text, bool negative, const Digits& digits,
                        int exponent, int exponentDigits) {
  text.Add(negative ? '-' : ' ');
  text.Add(digits.At(0));
  text.Add('.');
  for (int i = 1; i < digits.count(); ++i) text.Add(digits.At(i));
  AddExponent(text, exponent, exponentDigits);
}

// Exactly `decimals` places after the point; the digits are shifted by the
// exponent, with "0" digits supplied on either side as needed.
void LayOutFixedForm(Text& text, bool negative, const Digits& digits,
                     int exponent, int decimals) {
  if (negative) text.Add('-');
  if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) text.Add(digits.At(i));
    if (decimals > 0) text.Add('.');
    for (int i = 0; i < decimals; ++i) text.Add(digits.At(exponent + 1 + i));
    return;
  }
  // The point goes after the first of the -exponent zeros put in front.
  const int zeros = -exponent;
  text.Add('0');
  if (decimals > 0) text.Add('.');
  for (int i = 1; i <= decimals; ++i) {
    text.Add(i < zeros ? '0' : digits.At(i - zeros));
  }
}

// The text of a finite value before the blank fill.
void FiniteText(Text& text, long double value, Format format,
                const KindConstants& constants) {
  const ExtendedBits bits = BitsOf(value);
  const bool negative = (bits.signExponent & kSignBit) != 0;
  const long double magnitude =
      FromBits(bits.signExponent & kExponentMask, bits.significand);

  Digits digits;
  int exponent = 0;
  const int integerCount = AppendIntegerDigits(magnitude, constants.tolerance,
                                               format.budget, digits);
  if (integerCount > 0) exponent = integerCount - 1;
  AppendFractionDigits(magnitude, integerCount, constants.tolerance, format,
                       exponent, digits);
  if (digits.Normalise()) ++exponent;

  // Values of 1e36 and more are written in exponent form even with decimals.
  if (format.decimals == kUnset || exponent > 35) {
    LayOutExponentForm(text, negative, digits, exponent,
                       constants.exponentPart - 2);
  } else {
    LayOutFixedForm(text, negative, digits, exponent, format.decimals);
  }
}

}  // namespace

ItemText IntegerText(std::int32_t value) {
  // The magnitude in unsigned arithmetic, so that -2147483648 has one too.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char reversed[10];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  Text text;
  if (value < 0) text.Add('-');
  while (length > 0) text.Add(reversed[--length]);
  return Filled(text.view(), 0);
}

ItemText RealText(long double value, int width, int decimals, RealKind kind) {
  const KindConstants constants = ConstantsOf(kind);
  if (width == kUnset) width = constants.defaultWidth;
  // A negative decimal count, like a missing one, asks for the exponent form.
  if (decimals < 0) decimals = kUnset;

  const Special special = Classify(value);
  if (special != Special::None) return Filled(SpecialText(special), width);

  Format format{width, decimals, constants.digits};
  if (decimals != kUnset) {
    format.decimals = std::min(decimals, constants.digits);
  } else {
    // The exponent form has a smallest width, and a width below the default
    // shortens the mantissa to fit it.
    if (format.width >= 0 && format.width < constants.minWidth) {
      format.width = constants.minWidth;
    }
    if (format.width > 0 && format.width < constants.defaultWidth) {
      format.budget = format.width - constants.exponentPart - 2;
    }
  }
  Text text;
  FiniteText(text, value, format, constants);
  return Filled(text.view(), format.width);
}

}  // namespace rt
