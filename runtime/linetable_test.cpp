#include "runtime/linetable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"

namespace rt::detail {
namespace {

// A table of two routines' lines with a gap between them, built by hand.
std::vector<std::byte> SampleTable() {
  const char strings[] = "Main\0a.cpp\0Sub\0";
  // clang-format off: a table laid out in columns
  const LineTableEntry entries[] = {{0x1000, 10, 0, 5},
                                    {0x1010, 0, 0, 5},
                                    {0x1020, 0, 0, kNoFile},
                                    {0x2000, 7, 11, 5},
                                    {0x2008, 0, 0, kNoFile}};
  // clang-format on
  const std::uint32_t header[] = {kLineTableMagic, 5};
  std::vector<std::byte> t(sizeof header + sizeof entries + sizeof strings - 1);
  std::memcpy(t.data(), header, sizeof header);
  std::memcpy(t.data() + sizeof header, entries, sizeof entries);
  std::memcpy(t.data() + sizeof header + sizeof entries, strings,
              sizeof strings - 1);
  return t;
}

std::string Look(const std::vector<std::byte>& table, std::uintptr_t pc) {
  ItemText text;
  if (!LookUpLine(table, pc, text)) return "none";
  return std::string(text.view());
}

TEST(LookUpLine, FindsTheRangeHoldingTheAddress) {
  const auto t = SampleTable();
  const struct {
    std::uintptr_t pc;
    const char* expected;
  } cases[] = {
      {0x0FFF, "none"},  // before the first routine
      {0x1000, "  Main,  line 10 of a.cpp"},
      {0x100F, "  Main,  line 10 of a.cpp"},
      {0x1010, "  Main,  line 0 of a.cpp"},  // compiler-made code
      {0x101F, "  Main,  line 0 of a.cpp"},
      {0x1020, "none"},  // the gap between routines
      {0x2004, "  Sub,  line 7 of a.cpp"},
      {0x2008, "none"},  // after the last routine
      {0x123456789, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Look(t, c.pc), c.expected) << c.pc;
}

TEST(LookUpLine, ADamagedTableGivesNoLine) {
  const auto good = SampleTable();
  auto truncated = good;
  // The strings lose their ends.
  truncated.erase(truncated.end() - 8, truncated.end());
  auto badMagic = good;
  badMagic[0] = std::byte{0};
  auto hugeCount = good;
  const std::uint32_t count = 0x10000000;
  std::memcpy(hugeCount.data() + 4, &count, sizeof count);
  auto badString = good;
  const std::uint32_t offset = 999;
  std::memcpy(badString.data() + 8 + 3 * sizeof(LineTableEntry) + 8, &offset,
              sizeof offset);  // the routine of the entry at 0x2000
  EXPECT_EQ(Look(truncated, 0x2004), "none");
  EXPECT_EQ(Look(badMagic, 0x1000), "none");
  EXPECT_EQ(Look(hugeCount, 0x1000), "none");
  EXPECT_EQ(Look(badString, 0x2004), "none");
  EXPECT_EQ(Look(badString, 0x1000), "  Main,  line 10 of a.cpp");
  EXPECT_EQ(Look({}, 0x1000), "none");
}

TEST(LookUpLine, ALongLineIsCutAtTheItemLength) {
  std::vector<std::byte> t = SampleTable();
  const std::string longName(300, 'x');
  const std::uint32_t routine =
      static_cast<std::uint32_t>(t.size() - 8 - 5 * sizeof(LineTableEntry));
  for (char c : longName) t.push_back(static_cast<std::byte>(c));
  t.push_back(std::byte{0});
  std::memcpy(t.data() + 8 + 8, &routine, sizeof routine);  // first entry
  ItemText text;
  ASSERT_TRUE(LookUpLine(t, 0x1000, text));
  EXPECT_EQ(text.length, kMaxItemLength);
  EXPECT_EQ(text.view().substr(0, 5), "  xxx");
}

TEST(ProgramSection, FindsTheExecutablesOwnSections) {
  EXPECT_FALSE(platform::ProgramSection(".text").empty());
  EXPECT_TRUE(platform::ProgramSection(".no_such_section").empty());
  // A test executable carries no line table: reports keep their plain form.
  ItemText text;
  EXPECT_FALSE(
      ProgramLineInfo(reinterpret_cast<std::uintptr_t>(&SampleTable), text));
}

}  // namespace
}  // namespace rt::detail
