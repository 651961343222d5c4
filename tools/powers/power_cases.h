// Seeded power dialogues of calc: a base and an exponent as a user would
// type them, drawn so that most results are large enough for calc to print
// every significant digit, where a difference in the last bit of the
// logarithm or the exponential shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace powers {

struct PowerCase {
  std::string base;
  std::string exponent;
};

// The cases of a seed; the first `count` of one seed are the same for any
// larger count.
std::vector<PowerCase> DrawPowerCases(std::uint64_t seed, std::size_t count);

// calc's input for the case: the two numbers, the operator '^' and the
// empty line calc waits for at the end.
std::string DialogueInput(const PowerCase& c);

}  // namespace powers
