// The text of one output item, built in a small fixed buffer: what the
// number formatter, the error report and the line-table reader hand back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rt::detail {

// The longest item: a field wider than this is cut to it.
inline constexpr std::size_t kMaxItemLength = 255;

// A formatted item: at most 255 characters.
struct ItemText {
  char chars[kMaxItemLength + 1];
  std::size_t length = 0;
  std::string_view view() const { return {chars, length}; }
};

// Appends s, as much of it as fits.
inline void Append(ItemText& text, std::string_view s) {
  const std::size_t n = std::min(s.size(), kMaxItemLength - text.length);
  std::memcpy(text.chars + text.length, s.data(), n);
  text.length += n;
}

// The decimal text of an integer: "-" for negatives, no leading zeros.
ItemText IntegerText(std::int32_t value);

}  // namespace rt::detail
