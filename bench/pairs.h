// The benchmarks come in pairs: the runtime's way of doing a job and the C
// library's way of doing the same job. The pairs are registered together so
// that the report can put their times side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

using Body = std::function<void(benchmark::State&)>;

// Which clock a pair is judged by: processor time for pure computation, wall
// time where system calls or other processes take part.
enum class Clock { kCpu, kWall };

// Registers "NAME/rt" and "NAME/libc" as one pair.
void AddPair(const std::string& name, Body ours, Body libc,
             Clock clock = Clock::kCpu);

// Registers every pair of one group.
void AddNumberPairs();
void AddFilePairs();
void AddProgramPairs();

// Registers the single benchmarks of the real unit's operations.
void AddUnitBenchmarks();

}  // namespace bench
