// The static SZAMOL of BADAT runs only for calls through the type BADAT.
#include <gtest/gtest.h>

#include <string>

#include "feladatok/feladat11/minta_07/minta7u1.h"
#include "feladatok/feladat11/minta_07/minta7u2.h"
#include "runtime/testing/test_support.h"

namespace {

using rt::operator""_cp;
using rt::New;
using rt::testing::OutputOf;

std::string Cp(std::string_view text) { return std::string(text); }

TEST(Minta7u, TheCallsPointerTypeChoosesSzamol) {
  PBADAT PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  PADAT PW = PW1;
  EXPECT_EQ(OutputOf([&] { PW->SZAMOL(); }), Cp("Mértani közép:  1.41\r\n"_cp));
  // KIIR shows whichever mean was computed last under the same words.
  EXPECT_EQ(OutputOf([&] {
              PW1->SZAMOL();
              PW1->KIIR();
            }),
            Cp("Számtani közép:  1.50\r\n"
               "Az   1.0 és  2.0 mértani közepe:   1.50\r\n"_cp));
  rt::Dispose(PW1, &BADAT::DONE);
}

TEST(Minta7u, HalvingTwiceThenTheGeometricMean) {
  PBADAT PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  PADAT PW = PW1;
  EXPECT_EQ(OutputOf([&] {
              PW1->CSOKKENT();
              PW1->CSOKKENT();
              PW->SZAMOL();
              PW->KIIR();
            }),
            Cp("Mértani közép:  0.35\r\n"
               "Az   0.3 és  0.5 mértani közepe:   0.35\r\n"_cp));
  rt::Dispose(PW1, &BADAT::DONE);
}

}  // namespace
