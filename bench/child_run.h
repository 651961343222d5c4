// Runs a program once from start to exit, as the benchmarks time it: its
// input comes from a pipe, its output goes to a pipe that is read to the
// end, and the kernel's account of the processor time it used is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bench {

struct ChildRun {
  double seconds = 0;     // wall time from start to exit
  double cpuSeconds = 0;  // user and system time the kernel accounted to it
};

// Runs `path` with `input` as its standard input, in the directory `dir`
// when one is given; nullopt unless it ran and exited with 0.
std::optional<ChildRun> RunChild(const std::string& path,
                                 std::string_view input,
                                 const char* dir = nullptr);

}  // namespace bench
