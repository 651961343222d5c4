// The language of the checker's own text. Program output is never
// translated; only what the checker says about it.
#pragma once

#include <optional>
#include <string_view>

namespace checker {

enum class Lang { kHu, kEn };

// The language a user's locale asks for: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty decides; a value starting with "hu"
// means Hungarian, any other English. Unset everywhere: English.
Lang LangFromLocale(const char* lc_all, const char* lc_messages,
                    const char* lang);

// "hu" or "en"; nothing for any other text.
std::optional<Lang> ParseLang(std::string_view text);

// Picks the English or the Hungarian of a pair of texts.
constexpr const char* Pick(Lang lang, const char* en, const char* hu) {
  return lang == Lang::kHu ? hu : en;
}

}  // namespace checker
