// Runs the benchmark pairs and ends with a table that puts the runtime's time
// and the C library's time for each job side by side, with their ratio.
#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/pairs.h"

namespace bench {
namespace {

struct Pair {
  std::string name;
  Clock clock;
};

std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

// What the table needs of one benchmark's result.
struct Result {
  double seconds = 0;     // per iteration, by the pair's clock
  double writes = -1;     // write system calls per iteration, when counted
  double child_cpu = -1;  // processor seconds of a started program, if any
  bool from_median = false;
  // The spread of the single runs (repetitions), by the pair's clock.
  double min = 0, max = 0;
  int runs = 0;
};

// The usual console output, and the ratio table once every run is in. With
// repetitions the median of each benchmark is used, with the least and the
// greatest of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.str();
      // Wall-clock runs carry the suffix "/real_time".
      const std::string suffix = "/real_time";
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) ==
              0) {
        name.resize(name.size() - suffix.size());
      }
      Result& result = results_[name];
      const bool wall = ClockOf(name) == Clock::kWall;
      const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      const double seconds =
          (wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
          perUnit;
      if (!median) {
        result.min = result.runs == 0 ? seconds : std::min(result.min, seconds);
        result.max = std::max(result.max, seconds);
        ++result.runs;
      }
      if (result.from_median && !median) continue;
      result.seconds = seconds;
      const auto writes = run.counters.find("writes");
      if (writes != run.counters.end()) result.writes = writes->second.value;
      const auto childCpu = run.counters.find("child_cpu");
      if (childCpu != run.counters.end()) {
        result.child_cpu = childCpu->second.value;
      }
      result.from_median = median;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nRatios, ours / C library (time per operation; below 1 means "
           "ours is faster)\n\n";
    out << Row("job", "ours", "C library", "ratio");
    out << "|" << std::string(30, '-') << "|" << std::string(31, '-') << ":|"
        << std::string(31, '-') << ":|" << std::string(7, '-') << ":|\n";
    for (const Pair& pair : Pairs()) {
      const auto ours = results_.find(pair.name + "/rt");
      const auto libc = results_.find(pair.name + "/libc");
      if (ours == results_.end() || libc == results_.end()) continue;
      const Result& a = ours->second;
      const Result& b = libc->second;
      out << Row(pair.name + (pair.clock == Clock::kWall ? " (wall)" : ""),
                 Time(a.seconds) + Spread(a), Time(b.seconds) + Spread(b),
                 Number(a.seconds / b.seconds, 2));
      if (a.writes >= 0 && b.writes >= 0) {
        out << Row("  write system calls", Number(a.writes, 1),
                   Number(b.writes, 1), Number(a.writes / b.writes, 2));
      }
      if (a.child_cpu > 0 && b.child_cpu > 0) {
        out << Row("  processor time of the run", Time(a.child_cpu),
                   Time(b.child_cpu), Number(a.child_cpu / b.child_cpu, 2));
      }
    }
    out.flush();
  }

 private:
  static Clock ClockOf(const std::string& name) {
    for (const Pair& pair : Pairs()) {
      if (name.rfind(pair.name + "/", 0) == 0) return pair.clock;
    }
    return Clock::kCpu;
  }

  static std::string Row(const std::string& job, const std::string& ours,
                         const std::string& libc, const std::string& ratio) {
    char text[256];
    std::snprintf(text, sizeof text, "| %-28s | %30s | %30s | %6s |\n",
                  job.c_str(), ours.c_str(), libc.c_str(), ratio.c_str());
    return text;
  }

  // " (min–max)" of the repetitions, when there were several.
  static std::string Spread(const Result& r) {
    if (r.runs < 2) return "";
    return " (" + Time(r.min) + "–" + Time(r.max) + ")";
  }

  static std::string Number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }

  static std::string Time(double seconds) {
    char text[32];
    if (seconds < 1e-6) {
      std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    } else if (seconds < 1e-3) {
      std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    } else {
      std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    }
    return text;
  }

  std::map<std::string, Result> results_;
};

}  // namespace

void AddPair(const std::string& name, Body ours, Body libc, Clock clock) {
  Pairs().push_back({name, clock});
  const std::pair<const char*, Body> sides[] = {{"/rt", ours}, {"/libc", libc}};
  for (const auto& [side, body] : sides) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark((name + side).c_str(), body);
    if (clock == Clock::kWall) {
      b->UseRealTime()->Unit(benchmark::kMicrosecond);
    } else {
      b->Unit(benchmark::kNanosecond);
    }
  }
}

}  // namespace bench

int main(int argc, char** argv) {
  bench::AddNumberPairs();
  bench::AddFilePairs();
  bench::AddProgramPairs();
  bench::AddUnitBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
