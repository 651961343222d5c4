// Bytes shown readably in messages of the tools and tests.
#pragma once

#include <string>
#include <string_view>

namespace tools {

enum class HighBytes { kEscaped, kKept };

// The bytes as text: printable ASCII and line feeds as they are, every other
// byte (and the backslash, so that the text reads back unambiguously) as
// \xHH. Bytes from 0x80 up are kept as they are when asked (text that is
// UTF-8 already).
inline std::string Escaped(std::string_view bytes,
                           HighBytes high = HighBytes::kEscaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const unsigned char c : bytes) {
    const bool plain = (c >= 0x20 && c < 0x7F && c != '\\') || c == '\n' ||
                       (c >= 0x80 && high == HighBytes::kKept);
    if (plain) {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  return text;
}

}  // namespace tools
