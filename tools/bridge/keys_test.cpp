/*
 * Tests KeyFilter with table cases, each fed once whole and once one byte per call. Two further
 * tests cover a sequence split over two Feed calls and a lone Esc given up.
 */
#include "tools/bridge/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridge {
namespace {

struct KeysCase {
  const char* name;
  std::string typed;
  std::string handed_on;
};

class Keys : public testing::TestWithParam<KeysCase> {};

// Whole, and one byte at a time as a slow line may deliver it.
TEST_P(Keys, HandsOnTextAndEditingKeysOnly) {
  const KeysCase& c = GetParam();
  KeyFilter whole;
  std::string out;
  whole.Feed(c.typed, out);
  EXPECT_EQ(out, c.handed_on);
  // Every case ends on a complete key, so a whole feed leaves nothing pending.
  EXPECT_FALSE(whole.waiting());

  KeyFilter bytewise;
  std::string slow;
  // One byte per Feed call means every sequence arrives cut off first and has to be put together
  // from the pending bytes.
  for (char b : c.typed) bytewise.Feed({&b, 1}, slow);
  EXPECT_EQ(slow, c.handed_on) << "byte by byte";
}

// An Alt with "ő" takes the Esc and both bytes of the letter (0xC5 0x91), so "a\x1bőb" gives "ab".
INSTANTIATE_TEST_SUITE_P(
    Bridge, Keys,
    testing::Values(
        KeysCase{"TextAndControlKeys", "aé\x7F\x03\x04\x1A\t\r",
                 "aé\x7F\x03\x04\x1A\t\r"},
        KeysCase{"ArrowsInBothModes", "\x1b[A\x1bOB\x1b[C\x1bOD",
                 "\x1b[A\x1b[B\x1b[C\x1b[D"},
        KeysCase{"HomeAndEndOfEveryTerminal",
                 "\x1b[H\x1bOH\x1b[1~\x1b[7~|\x1b[F\x1bOF\x1b[4~\x1b[8~",
                 "\x1b[H\x1b[H\x1b[H\x1b[H|\x1b[F\x1b[F\x1b[F\x1b[F"},
        KeysCase{"Delete", "a\x1b[3~b", "a\x1b[3~b"},
        KeysCase{"FunctionKeysAreDropped", "a\x1b[15~\x1bOP\x1b[2~\x1b[6~b",
                 "ab"},
        KeysCase{"ModifiedArrowsAreDropped", "a\x1b[1;5D\x1b[1;2A\x1b[1;3Cb",
                 "ab"},
        KeysCase{"AltWithAKeyIsDropped", "a\x1bxb\x1b\x7F", "ab"},
        KeysCase{"AltWithAnAccentedLetterIsDroppedWhole", "a\x1bőb", "ab"},
        KeysCase{"EscThenAKey", "\x1b\x1b[Ax", "\x1b[Ax"},
        // A byte that cannot go on a sequence ends it and counts itself.
        KeysCase{"BrokenSequenceKeepsWhatFollows", "\x1b[1\x03x", "\x03x"}),
    [](const testing::TestParamInfo<KeysCase>& info) {
      // The names are written with letters and digits only, which is what gtest accepts in a
      // parameter name.
      return std::string(info.param.name);
    });

TEST(Keys, SequenceCutOffWaitsForItsRest) {
  KeyFilter keys;
  std::string out;
  // "\x1b[" has no final byte yet, so "ab" goes out while Esc and '[' stay pending.
  keys.Feed("ab\x1b[", out);
  EXPECT_EQ(out, "ab");
  EXPECT_TRUE(keys.waiting());
  keys.Feed("D", out);
  EXPECT_EQ(out, "ab\x1b[D");
  EXPECT_FALSE(keys.waiting());
}

TEST(Keys, EscAloneIsDroppedWhenNothingFollowsInTime) {
  KeyFilter keys;
  std::string out;
  keys.Feed("\x1b", out);
  EXPECT_TRUE(keys.waiting());
  keys.GiveUp();
  // Without GiveUp, "\x1bx" would scan as Alt with x and be dropped.
  keys.Feed("x", out);
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace bridge
