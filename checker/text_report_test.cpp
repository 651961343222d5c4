/*
 * Checks the heading's wording and case count in English and Hungarian, singular and plural, for
 * one submission command.
 */
#include "checker/text_report.h"

#include <gtest/gtest.h>

#include <string>

namespace checker {
namespace {

struct HeadingCase {
  std::size_t cases;
  Lang lang;
  std::string expected;
};

TEST(Heading, CountsTheCasesInEachLanguage) {
  const Submission submission{{"./megoldas"}, {}};
  const HeadingCase table[] = {
      {1, Lang::kEn,
       "Checking ./megoldas with the 1 case of exercise cplxrec\n\n"},
      {2, Lang::kEn,
       "Checking ./megoldas with the 2 cases of exercise cplxrec\n\n"},
      {1, Lang::kHu,
       "A(z) cplxrec feladat 1 esetének ellenőrzése ezzel: ./megoldas\n\n"},
  };
  for (const HeadingCase& c : table) {
    Exercise exercise{"cplxrec", "cplxrec.tr", {}};
    // Only the number of cases reaches the heading, so default-made cases are enough to set it.
    exercise.cases.resize(c.cases);
    EXPECT_EQ(Heading(exercise, submission, c.lang), c.expected);
  }
}

}  // namespace
}  // namespace checker
