#include "runtime/random.h"

#include <array>

#include "runtime/platform/platform.h"

namespace rt {

std::int32_t RandSeed = 0;

namespace {

constexpr int kWords = 624;
constexpr int kShift = 397;
constexpr int kUsedUp = kWords;        // every word handed out
constexpr int kUnseeded = kWords + 1;  // seed before the next word
constexpr std::uint32_t kMatrix[2] = {0, 0x9908B0DFu};
constexpr std::uint32_t kUpperBit = 0x80000000u;
constexpr std::uint32_t kLowerBits = 0x7FFFFFFFu;

std::int32_t oldRandSeed = 0;
std::array<std::uint32_t, kWords> mt{};
int mti = kUnseeded;

void Seed(std::uint32_t s) {
  mt[0] = s;
  for (int i = 1; i < kWords; ++i)
    mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) +
            static_cast<std::uint32_t>(i);
  mti = kUsedUp;
}

// Regenerates all words in place, in ascending order, each new word used by
// the later ones.
void Twist() {
  for (int k = 0; k < kWords; ++k) {
    const std::uint32_t y =
        (mt[k] & kUpperBit) | (mt[(k + 1) % kWords] & kLowerBits);
    mt[k] = mt[(k + kShift) % kWords] ^ (y >> 1) ^ kMatrix[y & 1];
  }
}

std::uint32_t NextWord() {
  if (RandSeed != oldRandSeed) mti = kUnseeded;
  if (mti >= kUsedUp) {
    if (mti == kUnseeded) {
      Seed(static_cast<std::uint32_t>(RandSeed));
      RandSeed = ~RandSeed;
      oldRandSeed = RandSeed;
    }
    Twist();
    mti = 0;
  }
  std::uint32_t y = mt[mti++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

void Randomize() {
  RandSeed = static_cast<std::int32_t>(detail::platform::TickCount());
}

std::int32_t Random(std::int32_t l) {
  if (l < 0) ++l;
  const std::int64_t product =
      static_cast<std::int64_t>(NextWord()) * static_cast<std::int64_t>(l);
  // An arithmetic shift: the quotient rounded down, also when negative.
  return static_cast<std::int32_t>(product >> 32);
}

Extended Random() {
  // 2^-32, exact in an 80-bit real; the product is exact too.
  constexpr Extended kScale = detail::MakeExtended(1, -32);
  return static_cast<Extended>(NextWord()) * kScale;
}

}  // namespace rt
