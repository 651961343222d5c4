// Lines of mixed items written to a disk text file: WriteLn against fprintf.
// Each iteration writes a batch of lines to a file created anew, in two
// variants: the lines alone (the file is created and closed with the clock
// stopped), and the whole file (creating, writing, closing). The file is
// removed before it is created, so both sides start from the same state.
// Besides the time the benchmarks report the write system calls the process
// made, as the kernel counts them in /proc/self/io ("syscw").
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/pairs.h"
#include "runtime/files.h"
#include "runtime/io.h"

namespace bench {
namespace {

constexpr int kLines = 1000;

// The count of write system calls made so far by this process, or -1 when
// the kernel does not keep it.
std::int64_t WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

// A file of this process in the temporary directory.
std::string TempName(const char* side) {
  const std::string file =
      "kurzus-bench-" + std::to_string(getpid()) + "-" + side + ".txt";
  return (std::filesystem::temp_directory_path() / file).string();
}

// Reports the write calls and bytes of the run that just ended, per batch.
void Report(benchmark::State& state, std::int64_t callsBefore,
            const std::string& name) {
  const std::int64_t callsAfter = WriteCalls();
  if (callsBefore >= 0 && callsAfter >= 0) {
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(callsAfter - callsBefore),
                           benchmark::Counter::kAvgIterations);
  }
  std::ifstream file(name, std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::int64_t>(file.tellg());
  state.SetBytesProcessed(size * state.iterations());
  state.SetItemsProcessed(kLines * state.iterations());
  std::remove(name.c_str());
}

// Stops the clock around the opening and closing of the file unless the
// whole file is measured.
class Untimed {
 public:
  Untimed(benchmark::State& state, bool wholeFile)
      : state_(state), active_(!wholeFile) {
    if (active_) state_.PauseTiming();
  }
  ~Untimed() {
    if (active_) state_.ResumeTiming();
  }

 private:
  benchmark::State& state_;
  bool active_;
};

template <bool kWholeFile>
void WriteLinesRt(benchmark::State& state) {
  const std::string name = TempName("rt");
  // Failures are collected with IOResult instead of stopping the process.
  rt::IOChecking = false;
  rt::Text f;
  rt::Assign(f, name);
  const std::int64_t calls = WriteCalls();
  for (auto _ : state) {
    {
      Untimed untimed(state, kWholeFile);
      std::remove(name.c_str());
      rt::Rewrite(f);
    }
    for (int i = 0; i < kLines; ++i) {
      const double r = 0.25 * i;
      rt::WriteLn(f, "Item ", rt::Field(i, 6), rt::Field(r, 10, 2));
    }
    {
      Untimed untimed(state, kWholeFile);
      rt::Close(f);
    }
    if (rt::IOResult() != 0) {
      state.SkipWithError("cannot write the file");
      break;
    }
  }
  rt::IOChecking = true;
  Report(state, calls, name);
}

template <bool kWholeFile>
void WriteLinesLibc(benchmark::State& state) {
  const std::string name = TempName("libc");
  const std::int64_t calls = WriteCalls();
  for (auto _ : state) {
    std::FILE* f;
    {
      Untimed untimed(state, kWholeFile);
      std::remove(name.c_str());
      f = std::fopen(name.c_str(), "w");
    }
    if (f == nullptr) {
      state.SkipWithError("cannot write the file");
      break;
    }
    for (int i = 0; i < kLines; ++i) {
      const double r = 0.25 * i;
      std::fprintf(f, "Item %6d%10.2f\r\n", i, r);
    }
    {
      Untimed untimed(state, kWholeFile);
      std::fclose(f);
    }
  }
  Report(state, calls, name);
}

}  // namespace

void AddFilePairs() {
  AddPair("writeln-1000-lines", WriteLinesRt<false>, WriteLinesLibc<false>,
          Clock::kWall);
  AddPair("file-of-1000-lines", WriteLinesRt<true>, WriteLinesLibc<true>,
          Clock::kWall);
}

}  // namespace bench
