// VEGREHAJT reaches the virtual SZAMOL of the instance's own type, whatever
// the type of the pointer it is called through.
#include <gtest/gtest.h>

#include <string>

#include "feladatok/feladat11/minta_09/minta9u1.h"
#include "feladatok/feladat11/minta_09/minta9u2.h"
#include "runtime/testing/test_support.h"

namespace {

using rt::operator""_cp;
using rt::New;
using rt::testing::OutputOf;

std::string Cp(std::string_view text) { return std::string(text); }

// A global that never goes through INIT, used by the death test below.
ADAT NEVER_CONSTRUCTED;

TEST(Minta9u, VegrehajtReachesTheInstancesOwnSzamol) {
  PADAT PW = New<ADAT>(&ADAT::INIT, 1, 2);
  // Both are held as PADAT, so only the instance's type tells the outputs apart: sqrt(2) prints
  // 1.41 and (1+2)/2 prints 1.50.
  PADAT PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  EXPECT_EQ(OutputOf([&] { PW->VEGREHAJT(); }),
            Cp("Mértani közép:  1.41\r\n"_cp));
  EXPECT_EQ(OutputOf([&] { PW1->VEGREHAJT(); }),
            Cp("Számtani közép:  1.50\r\n"_cp));
  rt::Dispose(PW, &ADAT::DONE);
  // ADAT::DONE frees the three reals that BADAT inherits.
  rt::Dispose(PW1, &ADAT::DONE);
}

TEST(Minta9u, HalvingTwiceThenTheAncestorsSzamol) {
  PBADAT PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  EXPECT_EQ(OutputOf([&] {
              PW1->CSOKKENT();
              PW1->CSOKKENT();
              // The qualified call skips the virtual SZAMOL. After two halvings the numbers are
              // 0.25 and 0.5, so sqrt(0.125) ≈ 0.354 prints 0.35; KIIR shows 0.25 as 0.3 at one
              // decimal.
              PW1->ADAT::SZAMOL();
              PW1->KIIR();
            }),
            Cp("Mértani közép:  0.35\r\n"
               "Az   0.3 és  0.5 mértani közepe:   0.35\r\n"_cp));
  rt::Dispose(PW1, &BADAT::DONE);
}

TEST(Minta9uDeathTest, VegrehajtOnAnInstanceNeverConstructedStopsWith210) {
  // The check inside VEGREHAJT ends the process with code 210.
  EXPECT_EXIT(NEVER_CONSTRUCTED.VEGREHAJT(), ::testing::ExitedWithCode(210),
              "");
}

}  // namespace
