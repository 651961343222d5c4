/*
 * Tests the module reader against a hand-built module whose DWARF section lies after the code and
 * whose name section names both defined functions.
 */
#include "tools/linetable/wasm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace linetable {
namespace {

// A small module: one imported and two defined functions, named in its
// name section, and a DWARF section after the code.
// clang-format off
const std::string kModule = std::string("\0asm\1\0\0\0", 8) +
    std::string("\x01\x04\x01\x60\x00\x00", 6) +                    // types
    std::string("\x02\x07\x01\x01m\x01" "f\x00\x00", 9) +           // import
    std::string("\x03\x03\x02\x00\x00", 5) +                        // functions
    std::string("\x0a\x08\x02\x02\x00\x0b\x03\x00\x01\x0b", 10) +  // code
    std::string("\x00\x0e\x0b.debug_infoXY", 16) +
    std::string("\x00\x0e\x04name\x01\x07\x02\x01\x01" "a\x02\x01" "b", 16);
// clang-format on
constexpr std::size_t kCodeContents = 8 + 6 + 9 + 5 + 2;

// Uses s.size(), so embedded NULs stay in the view.
std::span<const std::byte> Bytes(const std::string& s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}

// The reverse, so std::string search and substr can check the results.
std::string Text(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(Wasm, RecognisesAModuleByItsMagicNumber) {
  EXPECT_TRUE(IsWasm(Bytes(kModule)));
  EXPECT_FALSE(
      IsWasm(Bytes("\x7f"
                   "ELF\2\1\1\0")));
  // Three bytes are fewer than the magic's length, so the size check alone refuses them.
  EXPECT_FALSE(IsWasm(Bytes(std::string("\0as", 3))));
}

TEST(Wasm, ElfImageHoldsTheDwarfAndTheNamedFunctions) {
  std::uint64_t codeOffset = 0;
  const std::string image = Text(ElfImageOfWasm(Bytes(kModule), codeOffset));
  // The code section's contents begin after its id byte and one-byte size, the + 2 in
  // kCodeContents.
  EXPECT_EQ(codeOffset, kCodeContents);
  EXPECT_EQ(image.substr(0, 4),
            "\x7f"
            "ELF");
  EXPECT_NE(image.find(".debug_info"), std::string::npos);
  // XY are the DWARF section's contents, copied whole into the image.
  EXPECT_NE(image.find("XY"), std::string::npos);
  // The symbol names, and the section names after them.
  EXPECT_NE(image.find(std::string("\0a\0b\0", 5)), std::string::npos);
}

TEST(Wasm, SectionReplacesTheDwarfAndKeepsTheCodeInPlace) {
  const std::string table = "RTLN";
  const std::string out =
      Text(WithSection(Bytes(kModule), ".rtlines", Bytes(table)));
  const std::size_t dwarf = kModule.find(std::string("\x00\x0e\x0b", 3));
  // Everything before the DWARF section is unchanged, so code offsets still hold.
  EXPECT_EQ(out.substr(0, dwarf), kModule.substr(0, dwarf));
  EXPECT_EQ(out.find(".debug_info"), std::string::npos);
  // The name section moves back by the removed section's 16 bytes.
  EXPECT_EQ(out.substr(dwarf, 16), kModule.substr(dwarf + 16, 16));  // name
  EXPECT_EQ(out.substr(dwarf + 16),
            std::string("\x00\x0d\x08.rtlinesRTLN", 15));
}

TEST(Wasm, ATruncatedModuleIsRefused) {
  std::uint64_t codeOffset = 0;
  // 7 is short of the magic, 20 ends inside the import section, and one byte short cuts the last
  // section's body; each must throw.
  for (std::size_t size : {std::size_t{7}, std::size_t{20}, kModule.size() - 1})
    EXPECT_THROW(ElfImageOfWasm(Bytes(kModule.substr(0, size)), codeOffset),
                 std::runtime_error)
        << size;
}

}  // namespace
}  // namespace linetable
