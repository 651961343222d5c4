// Conversions of input tokens and strings to numbers.
//
// Reals are computed digit by digit in x87 extended arithmetic, exactly as
// the programs have always read them, rather than correctly rounded by the C
// library. The programs run with the overflow exception unmasked, so every
// multiplication that could leave the 80-bit range is checked beforehand and
// reported through the overflow flag instead.
#include "runtime/numconv.h"

#include <cfloat>
#include <cstring>

namespace rt {
namespace {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10,
              "long double must be the x87 80-bit extended type");

// Decimal exponents from this magnitude on are refused as an overflow even
// when the value itself would be tiny.
constexpr int kExponentLimit = 4933;

// A cursor over the text with 1-based positions for error reports.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return index_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[index_]; }
  // Peek at the character after the next one.
  char PeekSecond() const { return HasSecond() ? text_[index_ + 1] : '\0'; }
  bool HasSecond() const { return index_ + 1 < text_.size(); }
  void Advance() { ++index_; }
  bool Take(char c) {
    if (AtEnd() || text_[index_] != c) return false;
    ++index_;
    return true;
  }
  // The 1-based position of the next character, or one past the end.
  int Position() const { return static_cast<int>(index_) + 1; }

  void SkipBlanksAndTabs() {
    while (Peek() == ' ' || Peek() == '\t') Advance();
  }
  // The run of decimal digits from the current position.
  std::string_view TakeDigits() {
    const std::size_t start = index_;
    while (Peek() >= '0' && Peek() <= '9') Advance();
    return text_.substr(start, index_ - start);
  }
  // An optional "+" or "-"; returns whether it was "-".
  bool TakeSign() {
    if (Take('-')) return true;
    Take('+');
    return false;
  }

 private:
  std::string_view text_;
  std::size_t index_ = 0;
};

// The value of c as a digit of the base, or -1.
int DigitOf(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// Reads a base prefix: "$" and "0x"/"0X" for 16, "%" for 2, "&" for 8.
unsigned TakeBase(Scanner& scanner) {
  if (scanner.Take('$')) return 16;
  if (scanner.Take('%')) return 2;
  if (scanner.Take('&')) return 8;
  if (scanner.Peek() == '0' &&
      (scanner.PeekSecond() == 'x' || scanner.PeekSecond() == 'X')) {
    scanner.Advance();
    scanner.Advance();
    return 16;
  }
  return 10;
}

IntConversion IntegerFailure(int position) {
  IntConversion result;
  result.errorPos = position;
  return result;
}

// --- 80-bit arithmetic that never traps on overflow --------------------------

// The unbiased binary exponent of a non-negative finite value: the value lies
// in [2^e, 2^(e+1)). Zero and denormals give the smallest exponent, which is
// all the overflow check below needs of them.
int BinaryExponent(long double value) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &value, sizeof raw);
  std::uint16_t signExponent;
  std::memcpy(&signExponent, raw + 8, sizeof signExponent);
  return (signExponent & 0x7FFF) - 16383;
}

// Multiplies two non-negative finite values into product and returns true,
// or returns false when the rounded product would overflow. Products that
// are surely in range or surely out of it are decided from the exponents;
// near the top of the range the product is formed scaled down by 2^16, which
// rounds identically, and compared with the largest value scaled alike.
bool CheckedMultiply(long double x, long double y, long double& product) {
  constexpr int kMaxExponent = 16383;
  const int exponentSum = BinaryExponent(x) + BinaryExponent(y);
  if (exponentSum + 2 <= kMaxExponent) {  // Below 2^16383.
    product = x * y;
    return true;
  }
  if (exponentSum > kMaxExponent) return false;  // At least 2^16384.
  constexpr long double kScale = 0x1p-16L;
  const long double scaled = BinaryExponent(x) >= BinaryExponent(y)
                                 ? (x * kScale) * y
                                 : x * (y * kScale);
  if (scaled > LDBL_MAX * kScale) return false;
  product = scaled * 0x1p16L;
  return true;
}

// The parts of a real number as written, checked for form.
struct RealSyntax {
  std::string_view integerDigits;
  std::string_view fractionDigits;
  bool negative = false;
  bool exponentNegative = false;
  int exponent = 0;  // Magnitude, saturated at kExponentLimit.
  int errorPos = 0;
};

// Splits the text into sign, integer digits, fraction digits and exponent,
// or gives the position of the first character that does not fit.
RealSyntax ScanReal(std::string_view text) {
  RealSyntax syntax;
  Scanner scanner(text);
  scanner.SkipBlanksAndTabs();
  syntax.negative = scanner.TakeSign();
  syntax.integerDigits = scanner.TakeDigits();
  if (scanner.Take('.')) syntax.fractionDigits = scanner.TakeDigits();
  if (syntax.integerDigits.empty() && syntax.fractionDigits.empty()) {
    syntax.errorPos = scanner.Position();
    return syntax;
  }
  if (scanner.Take('E') || scanner.Take('e')) {
    syntax.exponentNegative = scanner.TakeSign();
    const std::string_view digits = scanner.TakeDigits();
    if (digits.empty()) {
      syntax.errorPos = scanner.Position();
      return syntax;
    }
    for (char c : digits) {
      syntax.exponent = syntax.exponent * 10 + (c - '0');
      if (syntax.exponent > kExponentLimit) syntax.exponent = kExponentLimit;
    }
  }
  if (!scanner.AtEnd()) syntax.errorPos = scanner.Position();
  return syntax;
}

// sum = sum * 10 + digit for each digit; false on overflow.
bool AccumulateDigits(std::string_view digits, long double& sum) {
  for (char c : digits) {
    if (!CheckedMultiply(sum, 10, sum)) return false;
    sum = sum + (c - '0');
  }
  return true;
}

// 10^count by repeated multiplication; false on overflow.
bool PowerOfTen(std::size_t count, long double& power) {
  power = 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (!CheckedMultiply(power, 10, power)) return false;
  }
  return true;
}

// The magnitude of a well-formed real, or false when it leaves the range.
bool RealMagnitude(const RealSyntax& syntax, long double& value) {
  if (syntax.exponent >= kExponentLimit) return false;
  long double sum = 0;
  long double divisor = 1;
  if (!AccumulateDigits(syntax.integerDigits, sum) ||
      !AccumulateDigits(syntax.fractionDigits, sum) ||
      !PowerOfTen(syntax.fractionDigits.size(), divisor)) {
    return false;
  }
  sum = sum / divisor;
  long double scale = 1;
  if (!PowerOfTen(static_cast<std::size_t>(syntax.exponent), scale)) {
    return false;
  }
  if (syntax.exponentNegative) {
    value = sum / scale;
    return true;
  }
  return CheckedMultiply(sum, scale, value);
}

}  // namespace

IntConversion ParseInteger(std::string_view text) {
  Scanner scanner(text);
  scanner.SkipBlanksAndTabs();
  const bool negative = scanner.TakeSign();
  const unsigned base = TakeBase(scanner);
  if (scanner.AtEnd()) return IntegerFailure(scanner.Position());
  // Leading zeros, keeping the last character for the digit loop.
  while (scanner.Peek() == '0' && scanner.HasSecond()) {
    scanner.Advance();
  }

  // A decimal magnitude may reach 2^31 only with "-"; the other bases may
  // use all 32 bits, read as two's complement.
  const std::uint64_t limit = base != 10 ? 0xFFFFFFFFu
                              : negative ? 0x80000000u
                                         : 0x7FFFFFFFu;
  std::uint64_t magnitude = 0;
  while (!scanner.AtEnd()) {
    const int digit = DigitOf(scanner.Peek(), base);
    if (digit < 0) return IntegerFailure(scanner.Position());
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (magnitude > limit) return IntegerFailure(scanner.Position());
    scanner.Advance();
  }
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  IntConversion result;
  result.value = static_cast<std::int32_t>(bits);
  return result;
}

RealConversion ParseReal(std::string_view text) {
  RealConversion result;
  const RealSyntax syntax = ScanReal(text);
  if (syntax.errorPos != 0) {
    result.errorPos = syntax.errorPos;
    return result;
  }
  long double magnitude = 0;
  if (!RealMagnitude(syntax, magnitude)) {
    result.overflow = true;
    return result;
  }
  result.value = syntax.negative ? -magnitude : magnitude;
  return result;
}

}  // namespace rt
