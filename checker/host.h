// What the checker needs from the system it runs on, apart from running
// programs (tools/transcript/runner.h): one implementation per system,
// host_posix.cpp and host_windows.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checker {

// The command line's words after the program's name, in UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

// The language setting that stands after LC_ALL and LC_MESSAGES: LANG,
// or where that is unset on Windows, "hu" for a Hungarian user interface.
const char* LanguageSetting();

// The folder that holds the checker's executable; "." when unknown.
std::string ExecutableDir();

// Whether runs can be sandboxed on this system at all (with bubblewrap).
bool SandboxPossible();

// Writes UTF-8 text to standard output or standard error, as it is to a
// file or pipe; on a Windows console as characters, whatever its code page.
void WriteOut(std::string_view utf8);
void WriteErr(std::string_view utf8);

}  // namespace checker
