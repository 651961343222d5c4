/*
 * Turns UTF-8 text into code page 852 bytes, one character at a time. Utf8CharLength finds how
 * long a well-formed character at the front is, using SecondByteFits for the lead bytes whose
 * second byte has a narrower range. ToCp852 walks the text with it, has the runtime decode each
 * character and look up its byte, and writes '?' where there is none.
 */
#include "tools/bridge/convert.h"

#include "runtime/cp852.h"

namespace bridge {

namespace {

// The range the second byte of a sequence must fall in, by its lead byte;
// the narrow ranges keep out overlong forms, surrogates and values beyond
// U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return (second & 0xC0) == 0x80;
  }
}

}  // namespace

std::string ToCp852(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8CharLength(utf8.substr(i));
    // Only the one bad byte is skipped, so the next byte gets its own try: "\xC3(" becomes "?(".
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    std::size_t at = 0;
    const int b = rt::cp852::FromUnicode(
        rt::cp852::DecodeUtf8(utf8.substr(i, length), at));
    out += b < 0 ? '?' : static_cast<char>(b);
    i += length;
  }
  return out;
}

std::size_t Utf8CharLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above get 0, because they could only start overlong forms
  // or values beyond U+10FFFF.
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || s.size() < length) return 0;
  if (length > 1 && !SecondByteFits(lead, static_cast<unsigned char>(s[1])))
    return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace bridge
