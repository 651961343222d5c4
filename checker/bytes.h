// Program bytes shown as text: in reports for people and for tools.
#pragma once

#include <string>
#include <string_view>

#include "tools/transcript/notation.h"

namespace checker {

// Program bytes as text that every reader takes: each byte read as code
// page 852, except that a backslash is "\\" and a control byte other than
// line feed and tab is "\xHH". The text reads back to the same bytes.
std::string ShowBytes(std::string_view bytes);

// The expected output of a case, with "$<NAME>" where any address matches.
std::string ShowPattern(const transcript::Pattern& pattern);

// UTF-8 text (a command line, a path) with every malformed sequence
// replaced by U+FFFD, so that XML and JSON take it.
std::string ValidUtf8(std::string_view text);

// Text for XML and HTML: its five special characters as references.
std::string MarkupEscaped(std::string_view text);

}  // namespace checker
