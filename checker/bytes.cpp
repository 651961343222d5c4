/*
 * Makes program bytes and other text fit for reports. ShowBytes writes each byte as its code page
 * 852 letter in UTF-8, escaping backslash and most control bytes; ShowPattern applies it to
 * literal segments and writes addresses as "$<NAME>"; ValidUtf8 and MarkupEscaped prepare text for
 * XML, JSON and HTML. None of them keeps state.
 */
#include "checker/bytes.h"

#include "runtime/cp852.h"

namespace checker {

std::string ShowBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    // Doubling the backslash keeps a literal "\x" in the bytes from reading back as an escape.
    if (b == '\\') {
      out += "\\\\";
    } else if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += rt::cp852::EncodeUtf8(rt::cp852::ToUnicode(b));
    }
  }
  return out;
}

std::string ShowPattern(const transcript::Pattern& pattern) {
  std::string out;
  for (const transcript::Segment& s : pattern)
    out += s.kind == transcript::Segment::Kind::kAddress ? "$<" + s.text + ">"
                                                         : ShowBytes(s.text);
  return out;
}

namespace {

// Whether XML 1.0 allows the character (JSON allows all of these too).
bool XmlCharacter(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE)) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the shortest encoding, which is the only valid one.
std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = rt::cp852::DecodeUtf8(text, i);
    // Rejects a character XML forbids, and any decode whose byte count differs from the shortest
    // encoding of its result, as an overlong one's does.
    if (!XmlCharacter(c) || i - start != Utf8Length(c)) {
      out += rt::cp852::EncodeUtf8(0xFFFD);
      // Skipping only one byte resumes the scan at the next, so each rejected byte gets its own
      // U+FFFD.
      i = start + 1;
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace checker

namespace checker {

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace checker
