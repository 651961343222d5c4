/*
 * Tests that the first non-empty locale variable decides the language, and that ParseLang accepts
 * only the exact lowercase codes.
 */
#include "checker/lang.h"

#include <gtest/gtest.h>

namespace checker {
namespace {

TEST(LangFromLocale, FirstSetVariableDecides) {
  struct Row {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Lang want;
  };
  // Empty strings count as unset, as the third row shows, while "C" in LC_ALL outranks a Hungarian
  // LANG.
  const Row rows[] = {
      {nullptr, nullptr, nullptr, Lang::kEn},
      {nullptr, nullptr, "hu_HU.UTF-8", Lang::kHu},
      {"", "", "hu_HU.UTF-8", Lang::kHu},
      {"C", nullptr, "hu_HU.UTF-8", Lang::kEn},
      {nullptr, "hu_HU", "en_US.UTF-8", Lang::kHu},
      {"en_GB.UTF-8", "hu_HU", "hu_HU", Lang::kEn},
      {nullptr, nullptr, "de_DE", Lang::kEn},
  };
  // The streamed values name the failing row, with - for a null.
  for (const Row& r : rows)
    EXPECT_EQ(LangFromLocale(r.lc_all, r.lc_messages, r.lang), r.want)
        << (r.lc_all ? r.lc_all : "-") << ' '
        << (r.lc_messages ? r.lc_messages : "-") << ' '
        << (r.lang ? r.lang : "-");
}

TEST(ParseLang, TakesOnlyTheTwoCodes) {
  EXPECT_EQ(ParseLang("hu"), Lang::kHu);
  EXPECT_EQ(ParseLang("en"), Lang::kEn);
  EXPECT_EQ(ParseLang("HU"), std::nullopt);
  EXPECT_EQ(ParseLang(""), std::nullopt);
}

}  // namespace
}  // namespace checker
