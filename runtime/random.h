// Pseudo-random numbers: the Mersenne Twister MT19937 behind a public seed.
// The generator seeds itself inside a draw whenever RandSeed has been given
// a new value, so a program seeds it by assigning RandSeed or by Randomize.
#pragma once

#include <cstdint>

#include "runtime/real.h"

namespace rt {

// The seed. A draw that finds it changed seeds the generator with it and
// then replaces it with its bitwise complement, so assigning the same seed
// again later restarts the same sequence. 0 at start: a program that never
// seeds repeats the same sequence on every run.
extern std::int32_t RandSeed;

// Sets RandSeed from the millisecond tick counter; the next draw seeds.
void Randomize();

// One draw scaled to the bound: u * L / 2^32 rounded down for the drawn
// word u, so 0..L-1 for L > 0 and 0 for L = 0. A negative L is first raised
// by one, giving L+1..0.
std::int32_t Random(std::int32_t l);

// One draw as an 80-bit real u * 2^-32: 0 <= result < 1.
Extended Random();

}  // namespace rt
