#include "fuzz/sweep_input.h"

#include <gtest/gtest.h>

namespace sweep {
namespace {

// A typed file name must never leave the run's directory, whatever the
// seeds hold.
TEST(RandomInput, HoldsNoPathSeparators) {
  const std::vector<std::string> seeds = {"..\\..\\x.dat\n3\n1\n2\n3\n",
                                          "/tmp/x\n"};
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    Random random(seed);
    const std::string input = RandomInput(random, seeds);
    ASSERT_EQ(input.find_first_of("/\\"), std::string::npos) << seed;
  }
}

TEST(RunSeed, DependsOnSeedProgramAndRun) {
  const std::uint64_t base = RunSeed(1, "aruk", 0);
  EXPECT_EQ(RunSeed(1, "aruk", 0), base);
  EXPECT_NE(RunSeed(2, "aruk", 0), base);
  EXPECT_NE(RunSeed(1, "arul", 0), base);
  EXPECT_NE(RunSeed(1, "aruk", 1), base);
}

}  // namespace
}  // namespace sweep
