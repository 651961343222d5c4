#include "tools/powers/power_cases.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace powers {
namespace {

std::string Text(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A whole number in [0, n), from the generator's raw output: the standard
// distributions are not the same in every C++ library.
std::uint64_t Below(std::mt19937_64& rng, std::uint64_t n) { return rng() % n; }

// The exponent that takes `base` to about 10^digits, with four decimals.
// Results stay below 10^307.3, under the largest double, whatever the
// rounding of the exponent's text.
PowerCase Reaching(double base, double digits) {
  const double exponent = digits * std::log(10.0) / std::log(base);
  return {Text("%.3f", base), Text("%.4f", exponent)};
}

PowerCase Draw(std::mt19937_64& rng) {
  // The decimal exponent of a large result: 10^15 up to 10^307.
  const double digits = 15 + static_cast<double>(Below(rng, 292000)) / 1000;
  switch (Below(rng, 8)) {
    case 0:
      // A base below one and a negative exponent.
      return Reaching(static_cast<double>(1 + Below(rng, 999)) / 1000, digits);
    case 1:
      // Moderate results, printed with their decimals.
      return {
          Text("%.3f", static_cast<double>(1000 + Below(rng, 99000)) / 1000),
          Text("%.4f", static_cast<double>(Below(rng, 200001)) / 10000 - 10)};
    case 2:
      // Whole bases and exponents, whose powers are often exact.
      return {Text("%.0f", static_cast<double>(2 + Below(rng, 98))),
              Text("%.0f", static_cast<double>(Below(rng, 151)))};
    default:
      // A base above one, up to 10000, and a large result.
      return Reaching(static_cast<double>(1001 + Below(rng, 9999000)) / 1000,
                      digits);
  }
}

}  // namespace

std::vector<PowerCase> DrawPowerCases(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 rng(seed);
  std::vector<PowerCase> cases;
  cases.reserve(count);
  for (std::size_t i = 0; i < count; ++i) cases.push_back(Draw(rng));
  return cases;
}

std::string DialogueInput(const PowerCase& c) {
  return c.base + "\n" + c.exponent + "\n^\n\n";
}

}  // namespace powers
