#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "checker/host.h"
#include "tools/transcript/windows_text.h"

namespace checker {

namespace {

// To a console, text goes as UTF-16 characters, which it shows right in
// any code page (852 on a Hungarian system); to a file or pipe, as the
// UTF-8 bytes.
void Write(DWORD which, FILE* stream, std::string_view utf8) {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
      ::GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::wstring text = transcript::Utf16(utf8);
    DWORD written = 0;
    ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()),
                    &written, nullptr);
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> words = transcript::CommandLineWords();
  if (!words.empty()) words.erase(words.begin());
  return words;
}

const char* LanguageSetting() {
  if (const char* lang = std::getenv("LANG"); lang != nullptr && *lang != '\0')
    return lang;
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_HUNGARIAN
             ? "hu"
             : nullptr;
}

// The executable's folder as a string the C++ library reads back right. It
// writes a path's string in UTF-8 but reads one byte by byte (with MinGW),
// so a folder with another letter than ASCII, such as the desktop of user
// Kovács, is given relative to the current folder where that is ASCII: the
// checker is usually started in its own folder.
std::string ExecutableDir() {
  namespace fs = std::filesystem;
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(),
                                         static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const fs::path dir = fs::path(path).parent_path();
  const std::string full = transcript::Utf8(dir.wstring());
  if (IsAscii(full)) return full;
  std::error_code ec;
  const fs::path relative = fs::relative(dir, fs::current_path(ec), ec);
  const std::string short_form = transcript::Utf8(relative.wstring());
  return !ec && IsAscii(short_form) ? short_form : full;
}

bool SandboxPossible() { return false; }

void WriteOut(std::string_view utf8) { Write(STD_OUTPUT_HANDLE, stdout, utf8); }

void WriteErr(std::string_view utf8) { Write(STD_ERROR_HANDLE, stderr, utf8); }

}  // namespace checker
