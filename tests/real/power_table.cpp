// The power table: calc's seeded power cases computed in one process, once
// as calc computes them with this build's real unit (Exp(B * Ln(A)) stored
// to a 64-bit real) and once on the software unit alone, each written as
// calc writes its result. Every row must read the same. Prints the rows
// that differ and a summary.
//   power_table [COUNT [SEED]]   COUNT rows (10^6 unless given)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/real.h"
#include "runtime/real/numconv.h"
#include "runtime/real/realfmt.h"
#include "runtime/real/soft80_check.h"
#include "runtime/realfunc.h"
#include "tools/powers/power_cases.h"

namespace {

using rt::Extended;
using rt::Real;
using rt::detail::BitsOf;

// A number as calc reads it into a 64-bit real.
Real Read(const std::string& text) { return rt::detail::ParseReal(text).value; }

// The result as calc writes it: a 64-bit real, width 5, two decimals.
std::string AsCalcWrites(Extended result) {
  return std::string(
      rt::detail::RealText(result, 5, 2, rt::detail::RealKind::kDouble).view());
}

// Exp(B * Ln(A)) with the build's unit, as calc's expression computes it.
std::string OnThisBuild(Real a, Real b) {
  const Real result = rt::Exp(b * rt::Ln(a));
  return AsCalcWrites(result);
}

// The same steps on the software unit alone.
std::string OnSoftwareUnit(Real a, Real b) {
  namespace soft = rt::soft;
  soft::Flags flags;
  const soft::Bits ln = soft::check::SoftwareLn(BitsOf(a)).value;
  const soft::Bits product = soft::Multiply(BitsOf(b), ln, flags);
  const soft::Bits power = soft::check::SoftwareExp(product).value;
  const double stored = soft::ToDouble(power, flags);
  if (flags.Any(rt::detail::kTrapped)) return "run-time error";
  return AsCalcWrites(Extended(stored));
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count =
      argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::uint64_t differences = 0;
  for (const powers::PowerCase& c : powers::DrawPowerCases(seed, count)) {
    const Real a = Read(c.base), b = Read(c.exponent);
    const std::string build = OnThisBuild(a, b);
    const std::string soft = OnSoftwareUnit(a, b);
    if (build != soft && ++differences <= 10)
      std::printf("%s ^ %s: this build %s, software unit %s\n", c.base.c_str(),
                  c.exponent.c_str(), build.c_str(), soft.c_str());
  }
  std::printf("%llu of %llu rows differ\n",
              static_cast<unsigned long long>(differences),
              static_cast<unsigned long long>(count));
  return differences == 0 ? 0 : 1;
}
