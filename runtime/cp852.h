// Code page 852 text. Program literals are written in UTF-8 in the source and
// turned into code page 852 bytes at compile time with the _cp suffix:
//   Write("Műveletek"_cp);
// A character that code page 852 cannot hold is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

namespace cp852 {

// Unicode code points of the bytes 128..255.
// clang-format off: a table laid out in columns
inline constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142,
    0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139,
    0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC,
    0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C,
    0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1,
    0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C,
    0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111,
    0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518,
    0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4,
    0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170,
    0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159,
    0x25A0, 0x00A0,
};
// clang-format on

// The code page 852 byte of a code point, or -1 when it has none.
constexpr int FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t ToUnicode(unsigned char b) {
  return b < 0x80 ? char32_t{b} : char32_t{kHighHalf[b - 0x80]};
}

// The UTF-8 bytes of a character.
inline std::string EncodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Code page 852 bytes as UTF-8 text.
inline std::string ToUtf8(std::string_view cp852) {
  std::string out;
  out.reserve(cp852.size() * 2);
  for (char b : cp852)
    out += EncodeUtf8(ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

// Decodes one UTF-8 sequence starting at s[i]; advances i. Returns
// 0xFFFFFFFF for a malformed sequence.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFFFFFF;
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size()) return 0xFFFFFFFF;
    const auto next = static_cast<unsigned char>(s[i++]);
    if ((next & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

// A literal's UTF-8 bytes, usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

consteval std::size_t EncodedLength(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) DecodeUtf8(utf8, i);
  return n;
}

}  // namespace cp852

namespace detail {

// A code page 852 string of fixed length, made at compile time.
template <std::size_t Len>
struct Cp852Text {
  std::array<char, Len == 0 ? 1 : Len> bytes{};
  constexpr std::string_view view() const { return {bytes.data(), Len}; }
  constexpr operator std::string_view() const { return view(); }
};

// Not constexpr, and never defined: a literal with a character that code
// page 852 lacks reaches it while being converted, which stops the build
// with this name in the message.
void CharacterNotInCodePage852();

}  // namespace detail

template <cp852::Utf8Literal S>
consteval auto operator""_cp() {
  constexpr std::size_t len = cp852::EncodedLength(S.view());
  static_assert(len <= 255, "a literal holds at most 255 characters");
  detail::Cp852Text<len> out;
  std::size_t i = 0;
  for (std::size_t n = 0; n < len; ++n) {
    const int b = cp852::FromUnicode(cp852::DecodeUtf8(S.view(), i));
    if (b < 0) detail::CharacterNotInCodePage852();
    out.bytes[n] = static_cast<char>(b);
  }
  return out;
}

}  // namespace rt
