// The real items of Write/WriteLn and Read/ReadLn on a text file: an 80-bit
// or 64-bit real laid out in a field, and a real read from a token. They use
// the text items' fields and tokens and the real unit's conversions.
#pragma once

#include "runtime/real/realfmt.h"
#include "runtime/textfile.h"

namespace rt::detail {

// A real in a field of the given width and decimals (either may be kUnset),
// as RealText lays it out.
void WriteReal(Text& f, Extended value, int width, int decimals, RealKind kind);

// A real read as a token after blanks and line ends; a malformed one sets
// 106, and so does the end of the input (0 after blanks); a real beyond the
// 80-bit range stops the program with real overflow.
Extended ReadReal(Text& f);

}  // namespace rt::detail
