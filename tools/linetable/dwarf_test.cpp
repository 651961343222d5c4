/*
 * Checks RoutineName on a plain function, a lambda inside it, a nested name, an unmangled name and
 * a symbol that cannot be demangled. Also checks that ReportedPath drops only a leading "./".
 */
#include "tools/linetable/dwarf.h"

#include <gtest/gtest.h>

namespace linetable {
namespace {

TEST(RoutineName, IsThePlainNameOfTheRoutineHoldingTheCode) {
  const struct {
    const char* symbol;
    const char* expected;
  } cases[] = {
      {"_Z9MainBlockv", "MainBlock"},
      {"_ZZ9MainBlockvENKUlvE_clEv", "MainBlock"},  // a lambda inside it
      {"_ZN6KOMPLX4INITEdd", "KOMPLX::INIT"},
      {"main", "main"},          // not mangled
      {"_Zbroken", "_Zbroken"},  // cannot be demangled
  };
  // When demangling fails the symbol comes back as given, so "_Zbroken" stays unchanged.
  for (const auto& c : cases) EXPECT_EQ(RoutineName(c.symbol), c.expected);
}

TEST(ReportedPath, DropsTheBuildDirectoryPrefixOnly) {
  EXPECT_EQ(ReportedPath("./feladatok/a.cpp"), "feladatok/a.cpp");
  EXPECT_EQ(ReportedPath("feladatok/a.cpp"), "feladatok/a.cpp");
  // Absolute paths outside the project are left as they are.
  EXPECT_EQ(ReportedPath("/usr/include/c++/12/bits/std_function.h"),
            "/usr/include/c++/12/bits/std_function.h");
}

}  // namespace
}  // namespace linetable
