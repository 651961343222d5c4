// Conversion between the programs' code page 852 and the UTF-8 of a modern
// terminal, a piece of a byte stream at a time.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace bridge {

enum class Direction { kUtf8ToCp852, kCp852ToUtf8 };

// Converts a byte stream with the C library's iconv. A character split
// between two pieces is kept until the rest of it arrives; a character the
// target lacks, and a byte that starts no valid character, becomes '?'.
class Converter {
 public:
  explicit Converter(Direction direction);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // False when the C library cannot convert between the two (no CP852
  // conversion module installed).
  bool ok() const { return cd_ != kNone; }

  // Appends the converted text of `piece` to `out`.
  void Feed(std::string_view piece, std::string& out);

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

  iconv_t cd_;
  bool from_utf8_;
  std::string pending_;  // the start of a character still incomplete
};

// The length of the well-formed UTF-8 character at the start of `s`, or 0
// when `s` does not start with a complete one.
std::size_t Utf8CharLength(std::string_view s);

}  // namespace bridge
