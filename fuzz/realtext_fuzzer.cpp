// Fuzz target for the real formatter: a value made of any 8 bytes (a 64-bit
// real, widened exactly) or any 10 bytes (an 80-bit real, including the
// encodings the processor refuses), any width and any decimal count, of
// either kind, formatted under the programs' floating-point traps.
//
// Properties, for every input:
// - no crash, no trap, no sanitizer report;
// - the text is at most 255 characters, fills at least the width asked for
//   (up to 255), and is blanks followed by a number, "+Inf", "-Inf" or "Nan";
// - the text of a finite value reads back (correctly rounded, strtold) to
//   within half a unit of its last digit of the value, plus one 80-bit
//   rounding per decimal exponent step and digit; only a value just below a
//   power of ten may come out as that power, by the formatter's tolerance;
// - round trip: the exponent form of the 80-bit kind with no width or a
//   width of 25 or more (the default form, 17 significant digits) of any
//   finite 64-bit value converts back with the input conversion and one
//   rounding to 64 bits to the very same value, bit for bit. The 64-bit
//   kind never shows more than 16 digits, which cannot tell every pair of
//   neighbouring 64-bit values apart, so no round trip is asked of it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runtime/real/numconv.h"
#include "runtime/real/realfmt.h"

namespace {

using fuzz::Require;

// A width or a decimal count: mostly small values around the interesting
// limits, sometimes "none" or any 32-bit value.
int FieldValue(FuzzedDataProvider& provider) {
  switch (provider.ConsumeIntegralInRange(0, 3)) {
    case 0: return rt::detail::kUnset;
    case 1: return provider.ConsumeIntegral<int>();
    default: return provider.ConsumeIntegralInRange(-3, 300);
  }
}

bool IsBadEncoding(long double value) {
  // Infinities and NaNs have all exponent bits set; an unnormal has a
  // non-zero exponent and the integer bit clear.
  const rt::detail::ExtendedBits bits = rt::detail::BitsOf(value);
  const int exponent = bits.biasedExponent();
  return exponent == rt::detail::kExponentMask ||
         (exponent != 0 && !bits.integerBit());
}

bool SignBit(long double value) { return rt::detail::BitsOf(value).negative(); }

// The unit of the last digit the text shows: in exponent form the last
// mantissa place; in fixed form the last decimal, or the last of the
// significant digits when the integer part has more of them.
long double LastPlace(std::string_view body, int significant) {
  const std::size_t e = body.find('E');
  const std::string_view mantissa = body.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string_view::npos
                           ? 0
                           : static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string_view::npos) {
    const int exponent = std::atoi(std::string(body.substr(e + 1)).c_str());
    return std::pow(10.0L, exponent - decimals);
  }
  std::string_view integer = mantissa.substr(0, point);
  if (integer.starts_with('-')) integer.remove_prefix(1);
  const int integerDigits =
      integer == "0" ? 0 : static_cast<int>(integer.size());
  return std::pow(10.0L, std::max(-decimals, integerDigits - significant));
}

// Whether the digits of the text are a 1 followed by zeros only.
bool IsPowerOfTen(std::string_view body) {
  bool seenOne = false;
  for (char c : body.substr(0, body.find('E'))) {
    if (c == '-' || c == '.') continue;
    if (c == '0') continue;
    if (c == '1' && !seenOne) {
      seenOne = true;
      continue;
    }
    return false;
  }
  return seenOne;
}

void CheckText(long double value, int width, int decimals,
               rt::detail::RealKind kind) {
  rt::detail::ItemText item;
  {
    rt::detail::FloatTrapGuard traps;
    item = rt::detail::RealText(value, width, decimals, kind);
  }
  const std::string_view text = item.view();
  Require(text.size() <= 255, "a real's text is at most 255 characters", text);
  if (width != rt::detail::kUnset && width > 0) {
    Require(text.size() >= std::min(width, 255) * 1u,
            "a real's text fills its width", text);
  }
  std::size_t start = text.find_first_not_of(' ');
  Require(start != std::string_view::npos, "a real's text is not blank", text);
  if (IsBadEncoding(value)) {
    const std::string_view special = text.substr(start);
    Require(special == "+Inf" || special == "-Inf" || special == "Nan",
            "infinities and NaNs are +Inf, -Inf or Nan", text);
    return;
  }
  for (char c : text.substr(start)) {
    Require(std::strchr("-.0123456789E+", c) != nullptr,
            "a finite real's text holds only number characters", text);
  }
  const std::string_view body = text.substr(start);
  Require(body.starts_with('-') == SignBit(value),
          "a real's text carries its sign", text);

  const std::string copy(body);
  char* end = nullptr;
  const long double shown = std::strtold(copy.c_str(), &end);
  Require(end == copy.c_str() + copy.size(), "a real's text is one number",
          text);
  const long double magnitude = std::fabs(value);
  if (magnitude == 0) {
    Require(shown == 0, "zero is written as zero", text);
    return;
  }
  if (!std::isfinite(shown)) return;  // rounded up past the 80-bit range
  // Deep in the denormal range strtold itself loses the digits.
  if (magnitude < LDBL_MIN * 0x1p64L) return;
  const int exponent = static_cast<int>(std::fabs(std::log10(magnitude)));
  const rt::detail::RealPrecision& precision = rt::detail::PrecisionOf(kind);
  const int significant = precision.digits;
  const long double error = std::fabs(shown - value);
  const long double bound = LastPlace(body, significant) / 2 +
                            magnitude * (exponent + significant + 8) * 0x1p-63L;
  if (error <= bound) return;
  Require(IsPowerOfTen(body) && std::fabs(shown) > magnitude &&
              error <= std::fabs(shown) * precision.tolerance + bound,
          "a real's text is its value rounded to the digits shown", text);
}

// The 17-digit exponent form of a 64-bit value reads back to it.
void CheckRoundTrip(double value, int width) {
  if (!std::isfinite(value)) return;
  const rt::detail::ItemText item =
      rt::detail::RealText(static_cast<long double>(value), width,
                           rt::detail::kUnset, rt::detail::RealKind::kExtended);
  rt::detail::RealConversion back;
  {
    rt::detail::FloatTrapGuard traps;
    back = rt::detail::ParseReal(item.view());
  }
  Require(back.errorPos == 0 && !back.overflow,
          "the 17-digit form of a real converts back", item.view());
  const double stored = static_cast<double>(back.value);
  Require(std::memcmp(&stored, &value, sizeof value) == 0,
          "the 17-digit form of a 64-bit real reads back to it", item.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool extendedValue = provider.ConsumeBool();
  long double value;
  double narrow = 0;
  if (extendedValue) {
    unsigned char raw[sizeof(long double)] = {};
    provider.ConsumeData(raw, 10);
    std::memcpy(&value, raw, sizeof value);
  } else {
    unsigned char raw[sizeof(double)] = {};
    provider.ConsumeData(raw, sizeof raw);
    std::memcpy(&narrow, raw, sizeof narrow);
    // Widened without traps: a signalling NaN would raise invalid here,
    // where the programs never hold one.
    value = static_cast<long double>(narrow);
  }
  const int width = FieldValue(provider);
  const int decimals = FieldValue(provider);
  const rt::detail::RealKind kind = provider.ConsumeBool()
                                        ? rt::detail::RealKind::kExtended
                                        : rt::detail::RealKind::kDouble;
  CheckText(value, width, decimals, kind);
  if (!extendedValue) {
    CheckRoundTrip(narrow, provider.ConsumeBool()
                               ? rt::detail::kUnset
                               : provider.ConsumeIntegralInRange(25, 255));
  }
  return 0;
}
