#include "tools/bridge/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bridge {

namespace {

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf-8" || lower == "utf8";
}

// The character set named by the first of the locale variables that is
// set, as a locale name spells it.
bool EnvironmentNamesUtf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    std::string_view name(value);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    name.remove_prefix(dot + 1);
    return IsUtf8Name(name.substr(0, name.find('@')));
  }
  return false;
}

}  // namespace

bool UseUtf8Locale() {
  if (std::setlocale(LC_ALL, "") != nullptr)
    return IsUtf8Name(::nl_langinfo(CODESET));
  if (!EnvironmentNamesUtf8()) return false;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return true;
}

}  // namespace bridge
