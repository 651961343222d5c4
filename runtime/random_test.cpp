#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/platform/platform.h"

namespace rt {
namespace {

using namespace detail;

// The drawn word itself: a real draw is that word times 2^-32, exactly.
std::uint32_t Word() {
  return static_cast<std::uint32_t>(detail::ToDouble(Random() * 4294967296.0));
}

TEST(Random, SeedingWith5489GivesTheReferenceSequence) {
  RandSeed = 5489;
  EXPECT_EQ(Word(), 3499211612u);
  EXPECT_EQ(Word(), 581869302u);
  EXPECT_EQ(Word(), 3890346734u);
  // Far past the first regeneration of the state: the 10000th word.
  for (int i = 4; i < 10000; ++i) Word();
  EXPECT_EQ(Word(), 4123659995u);
}

TEST(Random, ASeedingDrawLeavesTheComplementInTheSeed) {
  RandSeed = 5489;
  Word();
  EXPECT_EQ(RandSeed, ~std::int32_t{5489});
  Word();
  EXPECT_EQ(RandSeed, ~std::int32_t{5489});
}

TEST(Random, AssigningTheSameSeedAgainRestartsTheSequence) {
  RandSeed = -77;
  std::uint32_t first[700];
  for (std::uint32_t& w : first) w = Word();
  RandSeed = -77;
  for (std::uint32_t w : first) ASSERT_EQ(Word(), w);
}

// Every bounded draw takes exactly one word: with seed 5489 the word is
// 3499211612 (0.8147... of 2^32), and the next draw gets the second word.
TEST(Random, BoundedDrawsScaleOneWord) {
  const struct {
    std::int32_t bound;
    std::int32_t result;
  } cases[] = {
      {90, 73},
      {1, 0},
      {0, 0},
      {-1, 0},
      {-10, -8},
      {INT32_MAX, 1749605805},
      {INT32_MIN, -1749605806},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    RandSeed = 5489;
    EXPECT_EQ(Random(c.bound), c.result);
    EXPECT_EQ(Word(), 581869302u);
  }
}

TEST(Random, RealDrawsAreTheWordTimesTwoToTheMinus32) {
  RandSeed = 5489;
  EXPECT_EQ(Random(), 3499211612.0L / 4294967296.0L);
}

TEST(Random, DrawsStayInTheirRanges) {
  RandSeed = 1;
  for (int i = 0; i < 5000; ++i) {
    const std::int32_t n = Random(90);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 89);
    const std::int32_t m = Random(-90);
    ASSERT_GE(m, -89);
    ASSERT_LE(m, 0);
    const Extended r = Random();
    ASSERT_GE(r, 0.0L);
    ASSERT_LT(r, 1.0L);
  }
}

TEST(Random, RandomizeOnlyStoresTheTickCount) {
  const std::uint32_t before = platform::TickCount();
  Randomize();
  const std::uint32_t after = platform::TickCount();
  const std::int32_t seed = RandSeed;
  EXPECT_LE(static_cast<std::uint32_t>(seed) - before, after - before);
  // The next draw seeds with it.
  const std::uint32_t first = Word();
  RandSeed = seed;
  EXPECT_EQ(Word(), first);
}

// The first draws of a run that never seeds, shown on standard error.
void ShowThreeWords() {
  const std::uint32_t a = Word(), b = Word(), c = Word();
  std::fprintf(stderr, "<%u %u %u>", a, b, c);
}
void ShowBoundedDraw() { std::fprintf(stderr, "<%d>", Random(90)); }
// A draw (a 32-bit word times 2^-32) is exact as a double.
void ShowRealDraw() {
  std::fprintf(stderr, "<%.15f>", static_cast<double>(Random()));
}

// Each case runs in a freshly started copy of this test program, whose
// generator has not drawn yet. A test program run by an emulator cannot
// start itself again; there each case runs in a forked copy, which is as
// fresh while no other test ran before in the same process (as under ctest,
// which runs each test in a process of its own).
TEST(RandomDeathTest, AnUnseededRunStartsWithSeedZero) {
#if !RT_TESTS_EMULATED
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
  const struct {
    void (*show)();
    const char* shown;
  } cases[] = {
      {ShowThreeWords, "<2357136044 2546248239 3071714933>"},
      {ShowBoundedDraw, "<49>"},
      {ShowRealDraw, "<0.548813502304256>"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT((c.show(), std::exit(0)), ::testing::ExitedWithCode(0),
                c.shown);
  }
}

}  // namespace
}  // namespace rt
