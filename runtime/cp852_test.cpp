/*
 * Checks the compile-time _cp conversion and the code page table: Hungarian letters, unchanged
 * ASCII, one byte per character, round trips and characters without a byte.
 */
#include "runtime/cp852.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

std::string Bytes(std::string_view s) { return std::string(s); }

TEST(Cp852, HungarianLettersHaveTheirCodePageBytes) {
  EXPECT_EQ(Bytes("áéíóöőúüű"_cp), "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB");
  EXPECT_EQ(Bytes("ÁÉÍÓÖŐÚÜŰ"_cp), "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB");
}

TEST(Cp852, AsciiIsUnchanged) {
  EXPECT_EQ(Bytes("Runtime error 201 at $0040\r\n"_cp),
            "Runtime error 201 at $0040\r\n");
  EXPECT_EQ(Bytes(""_cp), "");
}

TEST(Cp852, ProgramTextKeepsItsLength) {
  constexpr auto text = "1. komplex szám valós része   : "_cp;
  // Each accented letter takes one byte, so the length counts characters, not UTF-8 bytes.
  EXPECT_EQ(text.view().size(), 32u);
  EXPECT_EQ(Bytes("Műveletek"_cp), "M\xFBveletek");
}

TEST(Cp852, EveryHighByteRoundTrips) {
  // FromUnicode returns the first matching entry, so every byte coming back shows no two table
  // entries share a code point.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(
        cp852::FromUnicode(cp852::ToUnicode(static_cast<unsigned char>(b))), b);
}

TEST(Cp852, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(cp852::FromUnicode(U'€'), -1);
  EXPECT_EQ(cp852::FromUnicode(U'õ'), -1);  // Portuguese, not Hungarian ő
}

}  // namespace
}  // namespace rt
