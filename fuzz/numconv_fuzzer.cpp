// Fuzz target for the number conversions: any text, of any length and any
// bytes, goes through the integer and the real conversion under the
// programs' floating-point traps.
//
// Properties, for every text:
// - no crash, no trap, no sanitizer report;
// - the error position is 0 or 1..length+1, and the value is 0 whenever it
//   is not 0 (and whenever a real overflows);
// - the text is accepted exactly when it has the form of a number, checked
//   here with a scanner of its own;
// - an accepted integer equals the C library's reading of its digits
//   (strtoull in the base of its prefix), wrapped to 32 bits as the
//   conversion defines, and an out-of-range one is refused;
// - an accepted real is finite and lies within the rounding of its 80-bit
//   steps of the correctly rounded value (strtold); an overflow is reported
//   only where a step of the computation really leaves the 80-bit range;
// - the decimal text of any 32-bit integer converts back to it.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runtime/itemtext.h"
#include "runtime/real/numconv.h"

namespace {

using fuzz::Require;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The parts of an integer text: blanks, sign, base prefix, digits.
struct IntegerForm {
  bool negative = false;
  unsigned base = 10;
  std::string_view digits;       // everything after the prefix
  std::size_t digits_start = 0;  // 0-based index of the digits
};

IntegerForm SplitInteger(std::string_view text) {
  IntegerForm form;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    form.negative = text[i] == '-';
    ++i;
  }
  const std::string_view rest = text.substr(i);
  if (rest.starts_with('$'))
    form.base = 16, i += 1;
  else if (rest.starts_with('%'))
    form.base = 2, i += 1;
  else if (rest.starts_with('&'))
    form.base = 8, i += 1;
  else if (rest.starts_with("0x") || rest.starts_with("0X"))
    form.base = 16, i += 2;
  form.digits = text.substr(i);
  form.digits_start = i;
  return form;
}

void CheckInteger(std::string_view text) {
  rt::detail::IntConversion result;
  {
    rt::detail::FloatTrapGuard traps;
    result = rt::detail::ParseInteger(text);
  }
  const int length = static_cast<int>(text.size());
  Require(result.errorPos >= 0 && result.errorPos <= length + 1,
          "integer error position within 0..length+1", text);
  Require(result.errorPos == 0 || result.value == 0,
          "a refused integer reads as 0", text);

  const IntegerForm form = SplitInteger(text);
  std::size_t firstBad = form.digits.size();
  for (std::size_t i = 0; i < form.digits.size(); ++i) {
    if (DigitValue(form.digits[i]) >= static_cast<int>(form.base)) {
      firstBad = i;
      break;
    }
  }
  if (form.digits.empty()) {
    Require(result.errorPos == length + 1,
            "an integer without digits is refused at its end", text);
    return;
  }
  if (firstBad < form.digits.size()) {
    // The offending character is that one, or an earlier digit that
    // already made the value too large.
    Require(result.errorPos >= 1 &&
                result.errorPos <=
                    static_cast<int>(form.digits_start + firstBad) + 1,
            "an integer with a stray character is refused by then", text);
    return;
  }
  // All digits of the base: strtoull gives the magnitude (or ERANGE).
  const std::string digits(form.digits);
  errno = 0;
  const unsigned long long magnitude =
      std::strtoull(digits.c_str(), nullptr, static_cast<int>(form.base));
  const unsigned long long limit = form.base != 10 ? 0xFFFFFFFFull
                                   : form.negative ? 0x80000000ull
                                                   : 0x7FFFFFFFull;
  if (errno == ERANGE || magnitude > limit) {
    Require(result.errorPos >= 1 && result.errorPos <= length,
            "an integer out of range is refused at one of its digits", text);
    return;
  }
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (form.negative) bits = 0u - bits;
  Require(result.errorPos == 0, "an integer in range is accepted", text);
  Require(result.value == static_cast<std::int32_t>(bits),
          "an accepted integer has the value of its digits", text);
}

// The shape of a real text as far as the error bound needs it.
struct RealForm {
  bool well_formed = false;
  int digit_count = 0;  // integer and fraction digits
  int fraction_count = 0;
  int exponent = 0;  // its magnitude, saturated at 100000
};

RealForm ScanReal(std::string_view text) {
  RealForm form;
  std::size_t i = 0;
  auto digitsFrom = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return static_cast<int>(i - start);
  };
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  form.digit_count = digitsFrom();
  if (i < text.size() && text[i] == '.') {
    ++i;
    form.fraction_count = digitsFrom();
    form.digit_count += form.fraction_count;
  }
  if (form.digit_count == 0) return form;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
      form.exponent = std::min(form.exponent * 10 + (text[i] - '0'), 100000);
      ++i;
    }
    if (i == start) return form;
  }
  form.well_formed = i == text.size();
  return form;
}

// Steps of the 80-bit computation from this exponent on leave the range.
constexpr int kExponentLimit = 4933;

void CheckReal(std::string_view text) {
  rt::detail::RealConversion result;
  {
    rt::detail::FloatTrapGuard traps;
    result = rt::detail::ParseReal(text);
  }
  const int length = static_cast<int>(text.size());
  Require(result.errorPos >= 0 && result.errorPos <= length + 1,
          "real error position within 0..length+1", text);
  Require(result.errorPos == 0 || result.value == 0,
          "a refused real reads as 0", text);
  Require(!result.overflow || (result.value == 0 && result.errorPos == 0),
          "an overflowing real reads as 0 with no error position", text);

  const RealForm form = ScanReal(text);
  Require(form.well_formed == (result.errorPos == 0),
          "a real is accepted exactly when it is well formed", text);
  if (!form.well_formed) return;

  // Each digit, each power-of-ten step and the final division and
  // multiplication round once, by at most 2^-64 of the value each; twice
  // that covers the second-order terms.
  const long double tolerance =
      (form.digit_count + form.fraction_count + form.exponent + 8) * 0x1p-63L;
  const std::string copy(text);
  errno = 0;
  const long double exact = std::strtold(copy.c_str(), nullptr);
  const long double magnitude = std::fabs(exact);
  const bool nearTop = magnitude >= LDBL_MAX * (1 - tolerance);
  if (result.overflow) {
    Require(form.exponent >= kExponentLimit ||
                form.digit_count >= kExponentLimit - 1 || nearTop,
            "an overflow is reported only beyond the 80-bit range", text);
    return;
  }
  Require(std::isfinite(result.value), "an accepted real is finite", text);
  Require(form.exponent < kExponentLimit,
          "an exponent of 4933 or more overflows", text);
  if (std::isinf(exact)) {
    Require(std::fabs(result.value) >= LDBL_MAX * (1 - tolerance),
            "a real beyond the range overflows or comes out at its top", text);
    return;
  }
  // Far down in the denormal range the relative bound means nothing.
  if (magnitude < LDBL_MIN * 0x1p64L) return;
  Require(std::fabs(result.value - exact) <= magnitude * tolerance,
          "an accepted real is within the rounding of its steps", text);
}

// The decimal text of an integer converts back to it.
void CheckIntegerRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, std::min<std::size_t>(size, sizeof bits));
  const auto value = static_cast<std::int32_t>(bits);
  const rt::detail::ItemText item = rt::detail::IntegerText(value);
  const rt::detail::IntConversion back = rt::detail::ParseInteger(item.view());
  Require(back.errorPos == 0 && back.value == value,
          "the text of an integer converts back to it", item.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckInteger(text);
  CheckReal(text);
  CheckIntegerRoundTrip(data, size);
  return 0;
}
