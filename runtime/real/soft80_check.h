// Compares the software 80-bit unit with the processor's x87 unit, one
// operation at a time: the same operands go to both, and the results must
// agree bit for bit, with the same invalid, division-by-zero, overflow and
// inexact conditions. Shared by the unit test, the long run and the fuzz
// target; x86-64 only, where the x87 unit is there to compare with.
#pragma once

#if defined(__x86_64__)

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/real/soft80.h"

namespace rt::soft::check {

// The conditions compared.
inline constexpr std::uint8_t kCompared =
    kInvalid | kDivideByZero | kOverflow | kInexact;

// A result: an 80-bit value, or another result in the significand.
struct Outcome {
  Bits value;
  std::uint8_t flags = 0;
  bool operator==(const Outcome&) const = default;
};

// One operation, as each unit performs it on the operands a and b. A result
// other than an 80-bit value (a double, an integer, an order) is held in the
// significand; the conditions the x87 unit raises are read around its call.
struct Operation {
  const char* name;
  Bits (*hardware)(Bits a, Bits b);
  Bits (*software)(Bits a, Bits b, Flags& flags);
  // How random runs draw b for a given a; null for an operation of one
  // operand, which ignores b.
  Bits (*partner)(std::mt19937_64& rng, Bits a);
};

// Every operation compared.
std::span<const Operation> Operations();
// The operation of that name; null for none.
const Operation* FindOperation(std::string_view name);

// "" when both units agree, otherwise a description of the difference.
std::string Disagreement(const Operation& op, Bits a, Bits b);

// Operand families: each sign with exponents at the edges of the range and
// of the double range, at powers of two and integer limits, and
// significands next to rounding boundaries (one ulp from a power of two,
// halfway for doubles and integers, all ones), and every special encoding.
std::vector<Bits> OperandFamilies();

// A random operand: uniform over all encodings, over normal numbers near 1,
// or with long runs of ones and zeros in the significand, which land next
// to rounding boundaries.
Bits RandomOperand(std::mt19937_64& rng);
// A second operand with an exponent close to the first one, so that sums
// cancel and quotients stay near one.
Bits RandomPartner(std::mt19937_64& rng, Bits a);

// Runs `count` random operations of every kind; returns the number of
// disagreements and describes the first few in `report`.
std::uint64_t RunRandom(std::uint64_t seed, std::uint64_t count,
                        std::string& report);

// The logarithm and exponential as the runtime forms them, with the x87's
// own steps (fyl2x, f2xm1) and with the software unit's, which every build
// uses: agreement over random arguments. The x87 form is kept only as the
// reference these figures measure against.
struct Agreement {
  std::uint64_t count = 0;
  std::uint64_t exact = 0;
  std::uint64_t maxUlps = 0;  // the largest difference seen
  std::uint64_t flagDifferences = 0;
};
Agreement LnAgreement(std::uint64_t seed, std::uint64_t count);
Agreement ExpAgreement(std::uint64_t seed, std::uint64_t count);

// ln x and exp x with the x87's steps and with the software unit alone.
Outcome HardwareLn(Bits x);
Outcome SoftwareLn(Bits x);
Outcome HardwareExp(Bits x);
Outcome SoftwareExp(Bits x);

}  // namespace rt::soft::check

#endif
