// Constant sets of characters, as the programs declare them for membership
// tests: constexpr CharSet MGH("AEIOUaeiou"); ... MGH.Contains(CH).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rt {

class CharSet {
 public:
  // The set of the bytes of `members` (code page 852 bytes: use a _cp
  // literal's view() for accented letters).
  constexpr explicit CharSet(std::string_view members) {
    for (const char c : members) {
      const auto code = static_cast<unsigned char>(c);
      bits_[code / 64] |= std::uint64_t{1} << (code % 64);
    }
  }

  constexpr bool Contains(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return (bits_[code / 64] >> (code % 64)) & 1;
  }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

}  // namespace rt
