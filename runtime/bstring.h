// Bounded strings: String<N> holds up to N (1..255) single-byte characters in
// place, a length byte followed by N character bytes, and is a plain value:
// copying one copies its bytes, so a string passed by value is a copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/cp852.h"
#include "runtime/system.h"

namespace rt {

template <std::size_t N>
class String {
  static_assert(N >= 1 && N <= 255, "a string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  String() = default;
  // Assignment from any text keeps its first N characters.
  String(std::string_view s) { Assign(s); }
  template <std::size_t M>
  String(const detail::Cp852Text<M>& s) {
    Assign(s.view());
  }
  template <std::size_t M>
  String(const String<M>& s) {
    Assign(s.view());
  }
  String(const char* s) { Assign(s); }
  String(char c) { Assign({&c, 1}); }

  // Assigning copies the value only: the character bytes beyond the new
  // length keep what was stored there before.
  String(const String&) = default;
  String& operator=(const String& s) {
    return this == &s ? *this : Assign(s.view());
  }
  template <std::size_t M>
  String& operator=(const String<M>& s) {
    return Assign(s.view());
  }
  template <std::size_t M>
  String& operator=(const detail::Cp852Text<M>& s) {
    return Assign(s.view());
  }
  String& operator=(std::string_view s) { return Assign(s); }
  String& operator=(const char* s) { return Assign(s); }
  String& operator=(char c) { return Assign({&c, 1}); }

  // A length byte set above the capacity through position 0 never lets the
  // value reach beyond the string's own bytes.
  std::size_t Length() const { return std::min<std::size_t>(bytes_[0], N); }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_ + 1), Length()};
  }
  operator std::string_view() const { return view(); }

  // Position 0 is the length byte itself: writing a character there sets the
  // length. Positions beyond the capacity fail the range check.
  [[gnu::always_inline]] char& operator[](std::int64_t i) {
    detail::IndexCheck(i, 0, static_cast<std::int64_t>(N));
    return reinterpret_cast<char*>(bytes_)[i];
  }
  [[gnu::always_inline]] char operator[](std::int64_t i) const {
    detail::IndexCheck(i, 0, static_cast<std::int64_t>(N));
    return static_cast<char>(bytes_[i]);
  }

  // The character storage, for filling by a read.
  char* Chars() { return reinterpret_cast<char*>(bytes_ + 1); }
  void SetLength(std::size_t length) {
    bytes_[0] = static_cast<std::uint8_t>(std::min(length, N));
  }

 private:
  String& Assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    std::memmove(bytes_ + 1, s.data(), n);
    bytes_[0] = static_cast<std::uint8_t>(n);
    return *this;
  }

  std::uint8_t bytes_[N + 1] = {};
};

// A plain string parameter or string function result: capacity 255.
using ShortString = String<255>;

// The current length, 0 to the capacity.
template <std::size_t N>
std::int32_t Length(const String<N>& s) {
  return static_cast<std::int32_t>(s.Length());
}

// The character of a code; a code outside 0..255 fails the range check, so
// a length written through position 0 as Chr(J) is always a byte.
[[gnu::always_inline]] inline char Chr(std::int64_t code) {
  return static_cast<char>(RangeCheck<std::uint8_t>(code));
}

// Byte-wise comparison on unsigned values; a proper prefix is smaller.
int Compare(std::string_view a, std::string_view b);

template <std::size_t N, std::size_t M>
bool operator==(const String<N>& a, const String<M>& b) {
  return Compare(a, b) == 0;
}
template <std::size_t N, std::size_t M>
auto operator<=>(const String<N>& a, const String<M>& b) {
  return Compare(a, b) <=> 0;
}
template <std::size_t N>
bool operator==(const String<N>& a, std::string_view b) {
  return Compare(a, b) == 0;
}
template <std::size_t N>
auto operator<=>(const String<N>& a, std::string_view b) {
  return Compare(a, b) <=> 0;
}

// Concatenation: the result is cut at 255 characters.
ShortString Concat(std::string_view a, std::string_view b);
template <std::size_t N, class T>
ShortString operator+(const String<N>& a, const T& b) {
  return Concat(a, String<255>(b));
}

// String-to-integer conversion into a 16-bit or 32-bit variable: `code` is 0
// on success or the 1-based position of the offending character, and the
// value is then 0. A 16-bit decimal value outside -32768..32767 fails the
// range check; one written with a base prefix and no "-" keeps its low 16
// bits ($FFFF is -1).
void Val(std::string_view s, std::int32_t& value, std::int16_t& code);

namespace detail {

// The conversion for a 16-bit destination before the store: whether the
// value keeps only its low 16 bits (a base prefix and no "-").
struct Val16 {
  std::int32_t value;
  std::int16_t code;
  bool lowBits;
};
Val16 ConvertVal16(std::string_view s);

}  // namespace detail

// The range check is made at the store, in the caller.
[[gnu::always_inline]] inline void Val(std::string_view s, std::int16_t& value,
                                       std::int16_t& code) {
  const detail::Val16 r = detail::ConvertVal16(s);
  code = r.code;
  value = r.lowBits
              ? static_cast<std::int16_t>(static_cast<std::uint16_t>(r.value))
              : RangeCheck<std::int16_t>(r.value);
}

}  // namespace rt
