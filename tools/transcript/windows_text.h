// Text conversions at the edge of the Windows API: the tools keep UTF-8
// strings, and the wide (UTF-16) functions of Windows take and give UTF-16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// UTF-8 to UTF-16; an invalid byte becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view utf16);

// The system's message for an error code (GetLastError()), in UTF-8,
// without its line end.
std::string SystemMessage(unsigned long error);

// This process's command line split into words, the program first, each in
// UTF-8: from the wide command line, which holds every character, where argv
// has only those of the system's ANSI code page.
std::vector<std::string> CommandLineWords();

}  // namespace transcript
