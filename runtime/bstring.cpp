/*
 * Compares, joins and converts bounded strings; the 16-bit conversion also reports whether the
 * store keeps only the low 16 bits.
 */
#include "runtime/bstring.h"

#include "runtime/real/numconv.h"

namespace rt {

// Returns the difference of the first differing bytes, taken as unsigned, or else the length
// difference, so "ab" against "abcd" gives -2.
int Compare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d =
        static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

ShortString Concat(std::string_view a, std::string_view b) {
  // Room for two 255-character operands; the ShortString built from the joined view keeps the
  // first 255, so 200 and 80 characters give 200 plus 55.
  char joined[510];
  std::memcpy(joined, a.data(), a.size());
  std::memcpy(joined + a.size(), b.data(), b.size());
  return ShortString(std::string_view(joined, a.size() + b.size()));
}

namespace {

// Whether the number is written with a base prefix and without a minus.
bool UnsignedWithPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && s[i] == '-') return false;
  if (i < s.size() && s[i] == '+') ++i;
  if (i >= s.size()) return false;
  if (s[i] == '$' || s[i] == '%' || s[i] == '&') return true;
  return s[i] == '0' && i + 1 < s.size() &&
         (s[i + 1] == 'x' || s[i + 1] == 'X');
}

}  // namespace

void Val(std::string_view s, std::int32_t& value, std::int16_t& code) {
  const detail::IntConversion r = detail::ParseInteger(s);
  value = r.value;
  code = static_cast<std::int16_t>(r.errorPos);
}

detail::Val16 detail::ConvertVal16(std::string_view s) {
  const IntConversion r = ParseInteger(s);
  // Only a clean parse keeps the low bits: "$FFFF" does, while "-$FFFF" meets the range check.
  return {r.value, static_cast<std::int16_t>(r.errorPos),
          r.errorPos == 0 && UnsignedWithPrefix(s)};
}

}  // namespace rt
