// The 80-bit real unit's own operations: each benchmark times one operation
// on operands that are read anew in every iteration. The same source runs on
// whichever unit the build chose, so the times of a build with the hardware
// unit and of one with the software unit compare directly (bench/unit-cost).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pairs.h"
#include "runtime/realfunc.h"

namespace bench {
namespace {

using rt::Extended;

// Operands with full 64-bit significands, neither tiny nor huge, so that no
// operation takes a shortcut for a special value.
const double kX = 1.2345678901234567;
const double kY = 0.98765432109876543;

template <typename Operation>
void TimeOperation(benchmark::State& state, Operation operation) {
  Extended x = kX;
  Extended y = kY;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    Extended result = operation(x, y);
    benchmark::DoNotOptimize(result);
  }
}

void Add(const std::string& name, Extended (*operation)(Extended, Extended)) {
  benchmark::RegisterBenchmark(
      ("real-unit/" + name).c_str(),
      [operation](benchmark::State& state) { TimeOperation(state, operation); })
      ->Unit(benchmark::kNanosecond);
}

}  // namespace

void AddUnitBenchmarks() {
  Add("add", [](Extended x, Extended y) { return x + y; });
  Add("multiply", [](Extended x, Extended y) { return x * y; });
  Add("divide", [](Extended x, Extended y) { return x / y; });
  Add("sqrt", [](Extended x, Extended) { return rt::Sqrt(x); });
  Add("ln", [](Extended x, Extended) { return rt::Ln(x); });
  Add("exp", [](Extended, Extended y) { return rt::Exp(y); });
}

}  // namespace bench
