// Text of reals for Write/WriteLn.
//
// A real is turned into digits one at a time with 80-bit extended
// arithmetic (64-bit significand, each operation rounded once to nearest), so
// that every rounding decision, including the ones on values that lie
// exactly halfway, comes out as the programs' output has always shown it. No
// C library formatting is used: its correctly rounded digits would differ.
//
// The programs run with the invalid-operation, division-by-zero and overflow
// exceptions unmasked, so nothing here may raise them: infinities and NaNs are
// recognised from their bits before any arithmetic, the whole part of a
// value is taken by rounding toward zero, which is exact, and every value
// converted to int is known to be small.
#include "runtime/real/realfmt.h"

#include <algorithm>
#include <cstring>

namespace rt::detail {
namespace {

// Per-kind layout constants: the default width, the smallest width of the
// exponent form, the length of the exponent part ("E", sign, digits), the
// number of significant digits, and the two limits made from the kind's
// tolerance (see RealPrecision): the one a term must exceed to give an
// integer digit (1 - tolerance) and the one a fraction must reach to have no
// leading zero (0.1 - tolerance).
struct KindConstants {
  int defaultWidth;
  int minWidth;
  int exponentPart;
  int digits;
  Extended integerLimit;
  Extended fractionLimit;
};

// 0.1 rounded to nearest in 80 bits.
constexpr Extended kOneTenth = MakeExtended(0xCCCCCCCCCCCCCCCD, -67);

constexpr KindConstants MakeConstants(int defaultWidth, int minWidth,
                                      int exponentPart,
                                      const RealPrecision& precision) {
  return {defaultWidth,
          minWidth,
          exponentPart,
          precision.digits,
          Extended(1) - precision.tolerance,
          kOneTenth - precision.tolerance};
}

constexpr KindConstants kDoubleConstants =
    MakeConstants(23, 9, 5, kDoublePrecision);
constexpr KindConstants kExtendedConstants =
    MakeConstants(25, 10, 6, kExtendedPrecision);

const KindConstants& ConstantsOf(RealKind kind) {
  return kind == RealKind::kDouble ? kDoubleConstants : kExtendedConstants;
}

// Half a unit of the k-th decimal place, 0.5 / 10^k, for every digit budget.
// 10^k is formed by multiplying by ten k times, exactly, and the division is
// rounded once to nearest, as it would be at run time.
constexpr int kMaxBudget = 17;
struct HalfUnits {
  Extended value[kMaxBudget + 1];
};

constexpr HalfUnits MakeHalfUnits() {
  HalfUnits halves{};
  Extended power = 1;
  for (int k = 0; k <= kMaxBudget; ++k) {
    halves.value[k] = Extended(0.5) / power;
    power = power * 10;
  }
  return halves;
}

constexpr HalfUnits kHalfUnits = MakeHalfUnits();

// The digit budget starts at the digit count of the kind and only shrinks.
static_assert(kDoubleConstants.digits <= kMaxBudget &&
              kExtendedConstants.digits <= kMaxBudget);

enum class Special { kNone, kPlusInf, kMinusInf, kNaN };

// Classifies the value by its bits, so that no comparison touches a NaN.
// Encodings the x87 refuses as operands (pseudo-infinities, pseudo-NaNs and
// unnormals, which have the integer bit clear) are shown as "Nan" as well.
Special Classify(const ExtendedBits& bits) {
  const int exponent = bits.signExponent & kExponentMask;
  const bool integerBit = (bits.significand & kIntegerBit) != 0;
  if (exponent == kExponentMask) {
    if (bits.significand == kIntegerBit) {
      return (bits.signExponent & kSignBit) ? Special::kMinusInf
                                            : Special::kPlusInf;
    }
    return Special::kNaN;
  }
  if (exponent != 0 && !integerBit) return Special::kNaN;
  return Special::kNone;
}

std::string_view SpecialText(Special special) {
  switch (special) {
    case Special::kPlusInf: return "+Inf";
    case Special::kMinusInf: return "-Inf";
    default: return "Nan";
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
    if (count_ < kCapacity) {
      digits_[count_++] = static_cast<std::uint8_t>(value);
    }
  }

  // Appends n digit values of 0..9, which carry nothing.
  void AppendPlain(const int* values, int n) {
    for (int i = 0; i < n && count_ < kCapacity; ++i) {
      digits_[count_++] = static_cast<std::uint8_t>(values[i]);
    }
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
    first_ = 1;
    return false;
  }

  int count() const { return count_ - first_; }

  // The digit character at index i, "0" past the last digit.
  char At(int i) const {
    const int k = first_ + i;
    return static_cast<char>('0' + (k < count_ ? digits_[k] : 0));
  }

 private:
  static constexpr int kCapacity = 40;
  std::uint8_t digits_[kCapacity] = {};
  int count_ = 1;
  int first_ = 0;  // 1 once the unused spare digit is dropped
};

// The text of an item before the blank fill. Never longer than 255.
class ItemBuilder {
 public:
  void Add(char c) {
    if (length_ < kMaxItemLength) chars_[length_++] = c;
  }
  void Add(std::string_view s) {
    for (char c : s) Add(c);
  }
  std::string_view view() const { return {chars_, length_}; }
  // The whole buffer, of which only the first length() characters count.
  const char* buffer() const { return chars_; }
  std::size_t length() const { return length_; }

  static constexpr std::size_t kBufferSize = kMaxItemLength;

 private:
  char chars_[kBufferSize];
  std::size_t length_ = 0;
};

// The number of blanks that right-align a text of the given length in a field
// of the given width, at most 255 characters wide.
std::size_t BlanksFor(std::size_t length, int width) {
  const std::size_t field =
      std::min<std::size_t>(width > 0 ? width : 0, kMaxItemLength);
  return field > length ? field - length : 0;
}

ItemText Filled(std::string_view text, int width) {
  ItemText item;
  const std::size_t blanks = BlanksFor(text.size(), width);
  std::memset(item.chars, ' ', blanks);
  std::memcpy(item.chars + blanks, text.data(), text.size());
  item.length = blanks + text.size();
  return item;
}

// The same for a formatted text. A short text in a narrow field, the usual
// case, is moved in blocks of fixed size, which compile to a few register
// moves instead of library calls; what lands past the text does not count.
ItemText Filled(const ItemBuilder& text, int width) {
  constexpr std::size_t kMaxBlanks = 32;
  constexpr std::size_t kBlock = 64;
  static_assert(kBlock <= ItemBuilder::kBufferSize &&
                kMaxBlanks + kBlock <= sizeof(ItemText::chars));
  const std::size_t length = text.length();
  const std::size_t blanks = BlanksFor(length, width);
  ItemText item;
  if (blanks <= kMaxBlanks && length <= kBlock) {
    std::memset(item.chars, ' ', kMaxBlanks);
    std::memcpy(item.chars + blanks, text.buffer(), kBlock);
  } else {
    std::memset(item.chars, ' ', blanks);
    std::memcpy(item.chars + blanks, text.buffer(), length);
  }
  item.length = blanks + length;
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
int AppendIntegerDigits(Extended a, Extended limit, int& budget,
                        Digits& digits) {
  // Only the last (smallest) terms give digits, so a ring of their digits
  // suffices.
  constexpr int kRing = 32;
  int ring[kRing];
  const int count = IntegerDigits(a, limit, ring, kRing);
  int i = count;
  for (; i >= 1 && budget > 0; --i, --budget) digits.Append(ring[i % kRing]);
  if (i >= 1) {
    if (ring[i % kRing] >= 5) digits.AddOneToLast();
    budget = -1;
  }
  return count;
}

// Appends the fraction digits of the magnitude a. Without integer digits, the
// leading fraction zeros are skipped first by scaling up, each one lowering
// the exponent and, in fixed form, the budget. The value is rounded by adding
// half a unit of the last position before the digits are taken off.
void AppendFractionDigits(Extended a, int integerCount, Extended limit,
                          Format& format, int& exponent, Digits& digits) {
  const bool fixed = format.decimals != kUnset;
  a = FracPart(a);
  if (fixed && format.budget > format.decimals) format.budget = format.decimals;
  if (integerCount == 0 && a != 0) {
    while (a < limit) {
      a = MultiplyByTen(a);
      --exponent;
      if (fixed) --format.budget;
    }
    --exponent;
  }
  if (format.budget < 0) return;
  const int budget = std::min(format.budget, kMaxBudget);
  const Extended half = kHalfUnits.value[budget];
  if (a >= half) a = a + half;
  // The fraction with half a unit added stays below 1.5, so its whole part
  // is 1 exactly when it reaches 1; that carries into the digits before it.
  if (a >= 1) {
    digits.AddOneToLast();
    a = a - 1;
  }
  int fraction[kMaxBudget];
  FractionDigits(a, budget, fraction);
  digits.AppendPlain(fraction, budget);
}

// "E", the exponent's sign and its magnitude with leading zeros up to the
// given number of digits.
void AddExponent(ItemBuilder& text, int exponent, int minDigits) {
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
void LayOutExponentForm(ItemBuilder& text, bool negative, const Digits& digits,
                        int exponent, int exponentDigits) {
  text.Add(negative ? '-' : ' ');
  text.Add(digits.At(0));
  text.Add('.');
  for (int i = 1; i < digits.count(); ++i) text.Add(digits.At(i));
  AddExponent(text, exponent, exponentDigits);
}

// Exactly `decimals` places after the point; the digits are shifted by the
// exponent, with "0" digits supplied on either side as needed.
void LayOutFixedForm(ItemBuilder& text, bool negative, const Digits& digits,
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
void FiniteText(ItemBuilder& text, Extended value, const ExtendedBits& bits,
                Format format, const KindConstants& constants) {
  const bool negative = (bits.signExponent & kSignBit) != 0;
  // Clearing the sign of a finite value is exact.
  const Extended magnitude = Abs(value);

  Digits digits;
  int exponent = 0;
  const int integerCount = AppendIntegerDigits(
      magnitude, constants.integerLimit, format.budget, digits);
  if (integerCount > 0) exponent = integerCount - 1;
  AppendFractionDigits(magnitude, integerCount, constants.fractionLimit, format,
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

ItemText RealText(Extended value, int width, int decimals, RealKind kind) {
  const KindConstants& constants = ConstantsOf(kind);
  if (width == kUnset) width = constants.defaultWidth;
  // A negative decimal count, like a missing one, asks for the exponent form.
  if (decimals < 0) decimals = kUnset;

  const ExtendedBits bits = BitsOf(value);
  const Special special = Classify(bits);
  if (special != Special::kNone) return Filled(SpecialText(special), width);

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
  ItemBuilder text;
  FiniteText(text, value, bits, format, constants);
  return Filled(text, format.width);
}

}  // namespace rt::detail
