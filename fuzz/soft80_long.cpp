// The long comparison of the software 80-bit real unit with the x87 unit:
// COUNT random operations of every kind (10^8 unless given), then the
// agreement of the logarithm and exponential steps over a million arguments
// each with the x87's own, which are only a reference: every build computes
// these steps with the software unit. Prints the figures with the processor
// they were measured on (makers round their x87 steps differently); fails
// on any disagreement of a basic operation or of a raised condition.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/real/soft80_check.h"

namespace {

// The processor's model as Linux names it, or "unknown".
std::string ProcessorModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    const std::size_t colon = line.find(':');
    if (line.starts_with("model name") && colon != std::string::npos)
      return line.substr(colon + 2);
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count =
      argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::string report;
  const std::uint64_t failures =
      rt::soft::check::RunRandom(seed, count, report);
  std::printf("basic operations: %llu of %llu disagree\n%s",
              static_cast<unsigned long long>(failures),
              static_cast<unsigned long long>(count), report.c_str());
  bool ok = failures == 0;
  const std::uint64_t functionCount = 1000000;
  std::printf("x87 logarithm and exponential of: %s\n",
              ProcessorModel().c_str());
  for (const auto& [name, agreement] :
       {std::pair{"ln", rt::soft::check::LnAgreement(seed, functionCount)},
        std::pair{"exp", rt::soft::check::ExpAgreement(seed, functionCount)}}) {
    std::printf(
        "%s: %llu of %llu bit for bit (%.5f%%), at most %llu ulp apart, "
        "%llu condition differences\n",
        name, static_cast<unsigned long long>(agreement.exact),
        static_cast<unsigned long long>(agreement.count),
        100.0 * static_cast<double>(agreement.exact) /
            static_cast<double>(agreement.count),
        static_cast<unsigned long long>(agreement.maxUlps),
        static_cast<unsigned long long>(agreement.flagDifferences));
    // Only the conditions must agree: the x87's steps are a reference.
    ok = ok && agreement.flagDifferences == 0;
  }
  return ok ? 0 : 1;
}
