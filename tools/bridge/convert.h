// Conversion between the programs' code page 852 and the UTF-8 of a modern
// terminal, with the runtime's code page table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/cp852.h"

namespace bridge {

// The UTF-8 text of code page 852 bytes. Every byte has a character, so
// nothing is lost and each piece of a stream converts on its own.
using rt::cp852::ToUtf8;

// The code page 852 bytes of UTF-8 text. A character code page 852 lacks
// becomes one '?', and so does each byte that starts no well-formed
// character.
std::string ToCp852(std::string_view utf8);

// The length of the well-formed UTF-8 character at the start of `s` (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when `s`
// does not start with a complete one.
std::size_t Utf8CharLength(std::string_view s);

}  // namespace bridge
