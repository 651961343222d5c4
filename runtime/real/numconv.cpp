// Conversions of input tokens and strings to numbers.
//
// Reals are computed digit by digit in 80-bit extended arithmetic, exactly as
// the programs have always read them, rather than correctly rounded by the C
// library. The programs run with the overflow exception unmasked, so every
// multiplication that could leave the 80-bit range is checked beforehand and
// reported through the overflow flag instead.
#include "runtime/real/numconv.h"

#include <cstring>

namespace rt::detail {
namespace {

using detail::BinaryExponent;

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

// The product of two non-negative finite values near the top of the range,
// or 0 with overflow set when the rounded product would overflow. Products
// that are surely in range or surely out of it are decided from the
// exponents; otherwise the product is formed scaled down by 2^16, which
// rounds identically, and compared with the largest value scaled alike.
[[gnu::noinline]] Extended MultiplyNearLimit(Extended x, Extended y,
                                             bool& overflow) {
  constexpr int kMaxExponent = 16383;
  const int exponentSum = BinaryExponent(x) + BinaryExponent(y);
  if (exponentSum + 2 <= kMaxExponent) return x * y;  // Below 2^16383.
  if (exponentSum > kMaxExponent) {                   // At least 2^16384.
    overflow = true;
    return 0;
  }
  constexpr Extended kScale = detail::MakeExtended(1, -16);
  const Extended scaled = BinaryExponent(x) >= BinaryExponent(y)
                              ? (x * kScale) * y
                              : x * (y * kScale);
  if (scaled > detail::kMaxExtended * kScale) {
    overflow = true;
    return 0;
  }
  return scaled * detail::MakeExtended(1, 16);
}

// Operands below this bound are multiplied without any check: their product
// stays below 2^16000.
constexpr Extended kSafe = detail::MakeExtended(1, 8000);

// The product of two non-negative finite values, or 0 with overflow set when
// the rounded product would overflow. Small operands, the usual case, are
// told apart by comparison alone: reading an 80-bit value's exponent goes
// through memory. The results are returned, not stored through references,
// so that they can stay in the x87 registers.
[[gnu::always_inline]] inline Extended CheckedMultiply(Extended x, Extended y,
                                                       bool& overflow) {
  if (x < kSafe && y < kSafe) [[likely]]
    return x * y;
  return MultiplyNearLimit(x, y, overflow);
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

// The digit values as floats, which load straight into the x87 registers.
constexpr float kDigitValues[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// sum = sum * 10 + digit for each digit, or 0 with overflow set when the sum
// leaves the range.
[[gnu::noinline]] Extended AccumulateDigitsChecked(std::string_view digits,
                                                   Extended sum,
                                                   bool& overflow) {
  for (char c : digits) {
    sum = CheckedMultiply(sum, 10, overflow);
    if (overflow) return 0;
    sum = sum + kDigitValues[c - '0'];
  }
  return sum;
}

// The same, inlined: as long as the sum is below the bound nothing can
// overflow; the checked loop takes over beyond it.
[[gnu::always_inline]] inline Extended AccumulateDigits(std::string_view digits,
                                                        Extended sum,
                                                        bool& overflow) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (!(sum < kSafe)) [[unlikely]] {
      return AccumulateDigitsChecked(digits.substr(i), sum, overflow);
    }
    sum = sum * 10;
    sum = sum + kDigitValues[digits[i] - '0'];
  }
  return sum;
}

// Takes leading digits into an integer sum, sum = sum * 10 + digit, while it
// surely stays below 2^64, and returns how many it took. Every such step is
// exact in 80 bits as well, so the integer converted once is the value the
// step-by-step sum has; only longer runs of digits need the 80-bit loop.
std::size_t SumDigitsExactly(std::string_view digits, std::uint64_t& sum) {
  constexpr std::uint64_t kLimit = (~std::uint64_t{0} - 9) / 10;
  std::size_t i = 0;
  for (; i < digits.size() && sum <= kLimit; ++i) {
    sum = sum * 10 + static_cast<unsigned>(digits[i] - '0');
  }
  return i;
}

// The first powers of ten, each formed from the one before by multiplying by
// ten and rounding once to nearest, as PowerOfTen forms them.
constexpr std::size_t kTabledPowers = 64;
struct PowerTable {
  Extended value[kTabledPowers];
};

constexpr PowerTable MakePowerTable() {
  PowerTable table{};
  Extended power = 1;
  for (std::size_t k = 0; k < kTabledPowers; ++k) {
    table.value[k] = power;
    power = power * 10;
  }
  return table;
}

constexpr PowerTable kPowersOfTen = MakePowerTable();

// 10^count for a count beyond the table, or 0 with overflow set.
[[gnu::noinline]] Extended PowerOfTenBeyondTable(std::size_t count,
                                                 bool& overflow) {
  Extended power = kPowersOfTen.value[kTabledPowers - 1];
  for (std::size_t i = kTabledPowers - 1; i < count; ++i) {
    power = CheckedMultiply(power, 10, overflow);
    if (overflow) return 0;
  }
  return power;
}

// 10^count by repeated multiplication, or 0 with overflow set. The first
// powers come from the table, which holds the same values.
[[gnu::always_inline]] inline Extended PowerOfTen(std::size_t count,
                                                  bool& overflow) {
  if (count < kTabledPowers) [[likely]]
    return kPowersOfTen.value[count];
  return PowerOfTenBeyondTable(count, overflow);
}

// 5^k for k up to 27, the powers below 2^64.
constexpr std::size_t kFivePowers = 28;
struct FivePowers {
  std::uint64_t value[kFivePowers];
};

constexpr FivePowers MakeFivePowers() {
  FivePowers powers{};
  std::uint64_t power = 1;
  for (std::size_t k = 0; k < kFivePowers; ++k) {
    powers.value[k] = power;
    power *= 5;
  }
  return powers;
}

constexpr FivePowers kPowersOfFive = MakeFivePowers();

// The value of sum / 10^fraction, then times or over 10^exponent, when both
// steps are exact: sum = q * 5^fraction makes the quotient q * 2^-fraction,
// and the scaling keeps q * 5^exponent below 2^64 or divides q by it
// without remainder. The 80-bit steps then round nothing, so the integer
// times a power of two is their result. False where a step would round.
bool ExactMagnitude(std::uint64_t sum, std::size_t fraction, int exponent,
                    bool exponentNegative, Extended& value) {
  const auto e = static_cast<std::size_t>(exponent);
  if (fraction >= kFivePowers || e >= kFivePowers) return false;
  const std::uint64_t fivesOfFraction = kPowersOfFive.value[fraction];
  const std::uint64_t fivesOfExponent = kPowersOfFive.value[e];
  if (sum % fivesOfFraction != 0) return false;
  std::uint64_t q = sum / fivesOfFraction;
  int twos = -static_cast<int>(fraction);
  if (exponentNegative) {
    if (q % fivesOfExponent != 0) return false;
    q /= fivesOfExponent;
    twos -= exponent;
  } else {
    if (q > ~std::uint64_t{0} / fivesOfExponent) return false;
    q *= fivesOfExponent;
    twos += exponent;
  }
  value = q == 0 ? Extended(0) : MakeExtended(q, twos);
  return true;
}

// The magnitude of a well-formed real, or 0 with overflow set when it leaves
// the range: the digits summed, divided by ten to the number of fraction
// digits, then scaled by ten to the exponent, each step rounded once.
// Dividing or multiplying by 10^0 = 1 changes nothing and is left out.
Extended RealMagnitude(const RealSyntax& syntax, bool& overflow) {
  if (syntax.exponent >= kExponentLimit) {
    overflow = true;
    return 0;
  }
  std::uint64_t exact = 0;
  const std::size_t integerTaken =
      SumDigitsExactly(syntax.integerDigits, exact);
  const std::size_t fractionTaken =
      integerTaken == syntax.integerDigits.size()
          ? SumDigitsExactly(syntax.fractionDigits, exact)
          : 0;
  const std::size_t fraction = syntax.fractionDigits.size();
  Extended sum;
  if (integerTaken == syntax.integerDigits.size() &&
      fractionTaken == fraction &&
      ExactMagnitude(exact, fraction, syntax.exponent, syntax.exponentNegative,
                     sum))
    return sum;
  sum = AccumulateDigits(syntax.integerDigits.substr(integerTaken),
                         Extended(exact), overflow);
  if (overflow) return 0;
  sum = AccumulateDigits(syntax.fractionDigits.substr(fractionTaken), sum,
                         overflow);
  if (overflow) return 0;
  if (fraction > 0) {
    const Extended divisor = PowerOfTen(fraction, overflow);
    if (overflow) return 0;
    sum = sum / divisor;
  }
  if (syntax.exponent == 0) return sum;
  const Extended scale =
      PowerOfTen(static_cast<std::size_t>(syntax.exponent), overflow);
  if (overflow) return 0;
  if (syntax.exponentNegative) return sum / scale;
  return CheckedMultiply(sum, scale, overflow);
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
  bool overflow = false;
  const Extended magnitude = RealMagnitude(syntax, overflow);
  if (overflow) {
    result.overflow = true;
    return result;
  }
  result.value = syntax.negative ? -magnitude : magnitude;
  return result;
}

}  // namespace rt::detail
