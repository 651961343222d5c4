// The mean-value object type with other numbers than the program's.
#include "feladatok/feladat11/minta_03/minta3u.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/test_support.h"

namespace {

using rt::operator""_cp;
using rt::testing::OutputOf;

std::string Cp(std::string_view text) { return std::string(text); }

TEST(Minta3u, ComputesAndWritesTheGeometricMean) {
  ADAT W;
  struct Case {
    double X1, Y1;
    bool computed;
    std::string line;
  };
  const Case cases[] = {
      {4, 9, true, Cp("Az   4.0 és  9.0 mértani közepe:   6.00\r\n"_cp)},
      {0, 5, true, Cp("Az   0.0 és  5.0 mértani közepe:   0.00\r\n"_cp)},
      // Before SZAMOL the mean is still the 0 that INIT set.
      {4, 9, false, Cp("Az   4.0 és  9.0 mértani közepe:   0.00\r\n"_cp)},
      // A number too wide for its field widens it.
      {12345, 1, true, Cp("Az 12345.0 és  1.0 mértani közepe: 111.11\r\n"_cp)},
  };
  for (const Case& c : cases) {
    W.Z = 7;
    const std::string written = OutputOf([&] {
      W.INIT(c.X1, c.Y1);
      if (c.computed) W.SZAMOL();
      W.KIIR();
    });
    EXPECT_EQ(written, c.line) << c.X1 << " " << c.Y1;
  }
}

}  // namespace
