/*
 * Converts between UTF-8 and UTF-16 for Windows calls, and gets the command line and error texts
 * in UTF-8. Each conversion calls Windows twice: first without a buffer to learn the output
 * length, then to fill a string of that length.
 */
#include "tools/transcript/windows_text.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace transcript {

std::wstring Utf16(std::string_view utf8) {
  // Empty input returns early because these functions fail on a zero input length.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr,
                                      0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), n,
                        nullptr, nullptr);
  return narrow;
}

std::vector<std::string> CommandLineWords() {
  int argc = 0;
  // The system allocates the array as one block, which is freed with LocalFree once every word is
  // copied.
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(Utf8(argv[i]));
  ::LocalFree(argv);
  return words;
}

std::string SystemMessage(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER |
                      FORMAT_MESSAGE_FROM_SYSTEM |
                      FORMAT_MESSAGE_IGNORE_INSERTS;
  // With ALLOCATE_BUFFER, Windows allocates text and stores it through the cast pointer, to be
  // freed with LocalFree. When n is 0, the code number is used instead.
  const DWORD n = ::FormatMessageW(
      flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 ? Utf8(std::wstring_view(text, n))
                              : "error " + std::to_string(error);
  ::LocalFree(text);
  // Drops the trailing line end, so "Access is denied.\r\n" becomes "Access is denied.".
  while (!message.empty() && (message.back() == '\n' ||
                              message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace transcript
