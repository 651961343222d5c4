/*
 * Checks BuildTable's output through the runtime's own lookup, so each test covers the layout both
 * sides must agree on.
 */
#include "tools/linetable/table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/linetable.h"

namespace linetable {
namespace {

// "none" stands for an address that LookUpLine finds no line for.
std::string Look(const std::vector<std::byte>& table, std::uintptr_t pc) {
  rt::detail::ItemText text;
  if (!rt::detail::LookUpLine(table, pc, text)) return "none";
  return std::string(text.view());
}

TEST(BuildTable, TheRuntimeFindsEveryRangeAndNothingElse) {
  // Listed out of order, as compilation units come; b.cpp's ranges touch.
  const auto t = BuildTable({
      {0x3000, 0x3010, 4, "G", "b.cpp"},
      {0x1000, 0x1004, 10, "F", "a.cpp"},
      {0x1004, 0x1008, 0, "", ""},  // runtime code: no line
      {0x1008, 0x100C, 12, "F", "a.cpp"},
      {0x100C, 0x1010, 0, "F", "a.cpp"},  // compiler-made code: line 0
      {0x3010, 0x3020, 5, "G", "b.cpp"},
  });
  // Probes the address before the first range, the first and last addresses of ranges, and both
  // sides of each gap, such as 0x1010 where a.cpp's code ends.
  const struct {
    std::uintptr_t pc;
    const char* expected;
  } cases[] = {
      {0x0FFF, "none"},
      {0x1000, "  F,  line 10 of a.cpp"},
      {0x1003, "  F,  line 10 of a.cpp"},
      {0x1004, "none"},
      {0x1008, "  F,  line 12 of a.cpp"},
      {0x100C, "  F,  line 0 of a.cpp"},
      {0x1010, "none"},  // the gap up to b.cpp
      {0x2FFF, "none"},
      {0x300F, "  G,  line 4 of b.cpp"},
      {0x3010, "  G,  line 5 of b.cpp"},
      {0x3020, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Look(t, c.pc), c.expected) << c.pc;
}

TEST(BuildTable, MergesNeighboursOfOneLineAndStoresEachStringOnce) {
  const auto one = BuildTable({{0x1000, 0x1010, 3, "Main", "p.cpp"}});
  const auto split = BuildTable({{0x1000, 0x1008, 3, "Main", "p.cpp"},
                                 {0x1008, 0x1010, 3, "Main", "p.cpp"}});
  // Equal neighbours merge into one entry and the strings are stored once, so the bytes match
  // exactly.
  EXPECT_EQ(split, one);
  const auto two = BuildTable({{0x1000, 0x1008, 3, "Main", "p.cpp"},
                               {0x1008, 0x1010, 4, "Main", "p.cpp"}});
  // One more distinct line adds exactly one entry and no string bytes, since both ranges share
  // routine and file.
  EXPECT_EQ(two.size(), one.size() + sizeof(rt::detail::LineTableEntry));
}

TEST(BuildTable, TheFirstOfOverlappingRangesWins) {
  const auto t = BuildTable(
      {{0x1000, 0x1010, 3, "A", "p.cpp"}, {0x1008, 0x1020, 9, "B", "p.cpp"}});
  EXPECT_EQ(Look(t, 0x100C), "  A,  line 3 of p.cpp");
  // The second range keeps only 0x1010 onwards, the part past the first one's end.
  EXPECT_EQ(Look(t, 0x1010), "  B,  line 9 of p.cpp");
}

TEST(BuildTable, AnEmptyProgramGivesATableWithNoLines) {
  // With no ranges, covered stays 0, so no gap is added and the table holds only its header.
  EXPECT_EQ(Look(BuildTable({}), 0x1000), "none");
}

TEST(BuildTable, RefusesCodeAbove4GiB) {
  // A start of 2^32 fails the 32-bit address check.
  EXPECT_THROW(BuildTable({{0x100000000, 0x100000010, 1, "F", "a.cpp"}}),
               std::runtime_error);
}

}  // namespace
}  // namespace linetable
