// A whole program run, from start to exit: a course program answering its
// example input through pipes, against a C program that only reads a line.
// Besides the wall time of a run the benchmarks report the processor time the
// started program used (user and system, as the kernel accounts it at its
// end), which other processes on the machine do not disturb.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "bench/child_run.h"
#include "bench/pairs.h"

namespace bench {
namespace {

void RunProgram(benchmark::State& state, const std::string& program,
                std::string_view input) {
  const std::string path = std::string(KURZUS_BIN_DIR) + "/" + program;
  if (access(path.c_str(), X_OK) != 0) {
    state.SkipWithError(("not built: " + path).c_str());
    return;
  }
  double cpuSeconds = 0;
  for (auto _ : state) {
    const std::optional<ChildRun> run = RunChild(path, input);
    if (!run) {
      state.SkipWithError(("failed: " + path).c_str());
      break;
    }
    cpuSeconds += run->cpuSeconds;
  }
  state.counters["child_cpu"] =
      benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

void AddProgramPairs() {
  // Each program answers the example dialogue of its exercise.
  const struct {
    const char* program;
    const char* input;
  } runs[] = {
      {"cplxrec", "1\n2\n3\n4\n\n"},
      {"calc", "2\n3\n^\n\n"},
  };
  for (const auto& run : runs) {
    AddPair(
        std::string("program-run/") + run.program,
        [run](benchmark::State& state) {
          RunProgram(state, run.program, run.input);
        },
        [](benchmark::State& state) { RunProgram(state, "readline_c", "1\n"); },
        Clock::kWall);
  }
}

}  // namespace bench
