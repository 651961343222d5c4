// The items of Write/WriteLn and Read/ReadLn on a text file: blank-padded
// fields, numbers as text, tokens read and converted, strings, characters and
// line ends. They move their bytes through the text-file record (textfile.h)
// and leave the number rules to the pure conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/itemtext.h"
#include "runtime/textfile.h"

namespace rt::detail {

// Output items, right-aligned in a field of the given width. A width of 0
// or less adds no blanks, and an item wider than its field is never cut.
void WriteString(Text& f, std::string_view s, int width = 0);
void WriteChar(Text& f, char c, int width = 0);
void WriteInteger(Text& f, std::int32_t value, int width = 0);
void WriteLineEnd(Text& f);

// Input items. A number is read as a token of at most kMaxToken bytes after
// blanks and line ends; a malformed one sets 106. At the end of the input an
// integer read gives 0.
std::int32_t ReadInteger(Text& f);
// Fills dest with at most `capacity` bytes of the current line; returns the
// count taken.
std::size_t ReadString(Text& f, char* dest, std::size_t capacity);
// The next byte, line ends included; Ctrl+Z once no byte is left.
char ReadChar(Text& f);
// The end of ReadLn: discards the rest of the line and its line end.
void ReadLineEnd(Text& f);

// The steps that the real items (realitems.h) share with these.

// The longest token a number is read from.
inline constexpr std::size_t kMaxToken = 255;

// Puts a formatted item right-aligned in a field of the given width.
void PutItem(Text& f, const ItemText& item, int width);
// Skips blanks; returns the next byte (-1 at the end) and whether any blank
// was skipped.
int SkipBlanks(Text& f, bool& skipped);
// Reads the token starting at the current byte: up to the next blank, Ctrl+Z
// or the end, at most kMaxToken bytes.
std::size_t ReadToken(Text& f, char* token);

}  // namespace rt::detail
