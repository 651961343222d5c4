// The accuracy of the logarithm and exponential against MPFR's exact values:
// the two steps every build computes with the same code (y * log2 x, and
// 2^f - 1 on [-1, 1]), and Ln and Exp as the programs call them. Prints, for
// each over its argument distribution, the largest error in units of the
// last place of the 64-bit significand and how often the result is the
// correctly rounded one; fails when a step is 1 ulp or more off.
//   real_accuracy [COUNT [SEED]]   COUNT arguments each (10^6 unless given)
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "runtime/realfunc.h"

namespace {

using rt::Extended;
using rt::detail::BitsOf;
using rt::detail::ExtendedBits;
using rt::detail::FromBits;
using rt::detail::kExponentBias;
using rt::detail::kIntegerBit;

// Enough bits that the reference's own error is far below what is measured.
constexpr mpfr_prec_t kPrecision = 320;
// The exponent of the smallest denormal's unit: 2^-16445.
constexpr long kLowestUlpExponent = 1 - kExponentBias - 63;

// An MPFR number that frees itself.
class Exact {
 public:
  Exact() { mpfr_init2(value_, kPrecision); }
  ~Exact() { mpfr_clear(value_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

static_assert(sizeof(unsigned long) == 8,
              "a significand fits an unsigned long");

// The exact value of an 80-bit encoding (finite).
void SetBits(mpfr_ptr out, ExtendedBits x) {
  const long exponent = std::max(x.biasedExponent(), 1) - kExponentBias - 63;
  mpfr_set_ui(out, x.significand, MPFR_RNDN);
  mpfr_mul_2si(out, out, exponent, MPFR_RNDN);
  if (x.negative()) mpfr_neg(out, out, MPFR_RNDN);
}

// |computed - exact| in units of the last place of the exact value, 64
// significand bits, or the smallest denormal's unit below the normal range.
double UlpError(ExtendedBits computed, mpfr_ptr exact) {
  Exact difference;
  SetBits(difference.get(), computed);
  if (mpfr_zero_p(exact)) return mpfr_zero_p(difference.get()) ? 0 : 1e9;
  mpfr_sub(difference.get(), difference.get(), exact, MPFR_RNDN);
  // exact lies in [2^(e-1), 2^e).
  const long ulpExponent =
      std::max<long>(mpfr_get_exp(exact) - 64, kLowestUlpExponent);
  mpfr_mul_2si(difference.get(), difference.get(), -ulpExponent, MPFR_RNDN);
  return std::abs(mpfr_get_d(difference.get(), MPFR_RNDN));
}

struct Figures {
  std::uint64_t count = 0;
  std::uint64_t correctlyRounded = 0;
  double maxUlps = 0;
  ExtendedBits worst;
};

// One measurement: a function of the build's unit, the exact value it
// approximates, and the distribution of its argument.
struct Measurement {
  const char* name;
  const char* distribution;
  std::function<Extended(Extended)> computed;
  std::function<void(mpfr_ptr out, mpfr_ptr x)> exact;
  std::function<ExtendedBits(std::mt19937_64&)> draw;
  bool gate;  // a step, which must stay within 1 ulp
};

Figures Measure(const Measurement& m, std::uint64_t seed, std::uint64_t count) {
  std::mt19937_64 rng(seed);
  Figures f;
  Exact x, exact;
  for (std::uint64_t i = 0; i < count; ++i) {
    const ExtendedBits argument = m.draw(rng);
    SetBits(x.get(), argument);
    m.exact(exact.get(), x.get());
    const double error =
        UlpError(BitsOf(m.computed(FromBits(argument))), exact.get());
    ++f.count;
    // No result here is exactly halfway between two 80-bit values.
    if (error <= 0.5) ++f.correctlyRounded;
    if (error > f.maxUlps) {
      f.maxUlps = error;
      f.worst = argument;
    }
  }
  return f;
}

// --- Argument distributions -------------------------------------------------

ExtendedBits Make(bool negative, int biasedExponent, std::uint64_t random) {
  const std::uint64_t significand =
      biasedExponent == 0 ? random & ~kIntegerBit : random | kIntegerBit;
  return {significand,
          static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biasedExponent)};
}

// Positive 80-bit values with their exponent uniform over the whole range,
// denormals included; a quarter of them in [1/2, 2), next to 1.
ExtendedBits PositiveWholeRange(std::mt19937_64& rng) {
  if (rng() % 4 == 0)
    return Make(false, kExponentBias - static_cast<int>(rng() % 2), rng());
  return Make(false, static_cast<int>(rng() % 0x7FFF), rng());
}

// Positive doubles, as program variables hold them, with their exponent
// uniform over the double range.
ExtendedBits PositiveDoubles(std::mt19937_64& rng) {
  const int exponent = static_cast<int>(rng() % 2046) - 1022;
  return Make(false, kExponentBias + exponent, rng() & ~std::uint64_t{0x7FF});
}

// f in [-1, 1]: mostly |f| in [2^-64, 1), with the exponent uniform; one in
// eight down to the denormals, one in sixty-four exactly 1 or -1.
ExtendedBits UnitInterval(std::mt19937_64& rng) {
  const bool negative = rng() & 1;
  const std::uint64_t choice = rng() % 64;
  if (choice == 0) return Make(negative, kExponentBias, 0);
  if (choice < 8)
    return Make(negative, static_cast<int>(rng() % (kExponentBias - 64)),
                rng());
  return Make(negative, kExponentBias - 1 - static_cast<int>(rng() % 64),
              rng());
}

// x of either sign with |x| between 2^lowExponent and 2^(highExponent + 1),
// the exponent uniform, below the 80-bit overflow threshold of exp (11356).
auto SignedBand(int lowExponent, int highExponent) {
  return [=](std::mt19937_64& rng) {
    for (;;) {
      const int exponent =
          lowExponent +
          static_cast<int>(
              rng() % static_cast<unsigned>(highExponent - lowExponent + 1));
      const ExtendedBits x = Make(rng() & 1, kExponentBias + exponent, rng());
      if (static_cast<double>(rt::Abs(FromBits(x))) < 11355) return x;
    }
  };
}

// --- The exact values -------------------------------------------------------

// The 80-bit ln 2 the programs multiply log2 x by, exactly.
void RoundedLn2(mpfr_ptr out) { SetBits(out, BitsOf(rt::detail::Ln2())); }

void StepLog(mpfr_ptr out, mpfr_ptr x) {
  Exact y;
  RoundedLn2(y.get());
  mpfr_log2(out, x, MPFR_RNDN);
  mpfr_mul(out, out, y.get(), MPFR_RNDN);
}

// 2^f - 1 as expm1(f ln 2), which keeps its precision for tiny f.
void StepExp(mpfr_ptr out, mpfr_ptr f) {
  Exact ln2;
  mpfr_const_log2(ln2.get(), MPFR_RNDN);
  mpfr_mul(out, f, ln2.get(), MPFR_RNDN);
  mpfr_expm1(out, out, MPFR_RNDN);
}

void Log(mpfr_ptr out, mpfr_ptr x) { mpfr_log(out, x, MPFR_RNDN); }
void ExpOf(mpfr_ptr out, mpfr_ptr x) { mpfr_exp(out, x, MPFR_RNDN); }

Extended StepLogOf(Extended x) {
  return rt::detail::YLog2X(rt::detail::Ln2(), x);
}
Extended StepExpOf(Extended f) { return rt::detail::TwoToTheMinusOne(f); }
Extended LnOf(Extended x) { return rt::Ln(x); }
Extended ExpOfX(Extended x) { return rt::Exp(x); }

const Measurement kMeasurements[] = {
    {"y log2 x, y = ln 2", "x > 0, exponent uniform over the whole range",
     StepLogOf, StepLog, PositiveWholeRange, true},
    {"2^f - 1", "f in [-1, 1], exponent uniform in [-64, -1], 1/8 lower",
     StepExpOf, StepExp, UnitInterval, true},
    {"Ln", "x > 0, exponent uniform over the whole range", LnOf, Log,
     PositiveWholeRange, false},
    {"Ln", "x a positive double, exponent uniform", LnOf, Log, PositiveDoubles,
     false},
    {"Exp", "|x| in [2^-70, 1), exponent uniform", ExpOfX, ExpOf,
     SignedBand(-70, -1), false},
    {"Exp", "|x| in [1, 64), exponent uniform", ExpOfX, ExpOf, SignedBand(0, 5),
     false},
    {"Exp", "|x| in [64, 11355), exponent uniform", ExpOfX, ExpOf,
     SignedBand(6, 13), false},
};

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count =
      argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  bool ok = true;
  std::uint64_t index = 0;
  for (const Measurement& m : kMeasurements) {
    const Figures f = Measure(m, seed + index++, count);
    std::printf(
        "%-20s %-55s %llu arguments: max %.4f ulp (at %04X:%016llX), "
        "%.4f%% correctly rounded\n",
        m.name, m.distribution, static_cast<unsigned long long>(f.count),
        f.maxUlps, f.worst.signExponent,
        static_cast<unsigned long long>(f.worst.significand),
        100.0 * static_cast<double>(f.correctlyRounded) /
            static_cast<double>(f.count));
    if (m.gate && f.maxUlps >= 1) ok = false;
  }
  return ok ? 0 : 1;
}
