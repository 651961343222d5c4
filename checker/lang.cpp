/*
 * Chooses the checker's language from locale values in priority order, and parses an exact
 * two-letter code.
 */
#include "checker/lang.h"

namespace checker {

Lang LangFromLocale(const char* lc_all, const char* lc_messages,
                    const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    // Only the first set value is looked at: "C" in LC_ALL gives English over a Hungarian LANG.
    return std::string_view(value).starts_with("hu") ? Lang::kHu : Lang::kEn;
  }
  return Lang::kEn;
}

std::optional<Lang> ParseLang(std::string_view text) {
  if (text == "hu") return Lang::kHu;
  if (text == "en") return Lang::kEn;
  return std::nullopt;
}

}  // namespace checker
