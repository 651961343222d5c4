// Running the sweep: the runs of every program shared among worker
// threads, the failures reported as they come and a summary at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/sweep_options.h"
#include "fuzz/sweep_run.h"
#include "fuzz/sweep_seeds.h"

namespace sweep {

// Counts of outcomes per program, for the summary.
struct Tally {
  std::uint64_t runs = 0;
  std::uint64_t failures = 0;
  std::uint64_t files_checked = 0;
  std::uint64_t read_backs = 0;
  std::chrono::milliseconds slowest{0};
  std::uint64_t slowest_run = 0;
  std::map<int, std::uint64_t> exit_codes;
};

class Sweep {
 public:
  Sweep(Options options, std::vector<std::string> programs,
        std::map<std::string, Seeds> seeds)
      : options_(std::move(options)),
        programs_(std::move(programs)),
        seeds_(std::move(seeds)) {}

  // Runs everything; returns the number of failed runs.
  std::uint64_t Go();

 private:
  // The next (program, run) pair, or none when the runs or the time are
  // used up. With a time budget the programs take turns.
  std::optional<std::pair<std::string, std::uint64_t>> Next();
  void Work();
  void Record(const std::string& program, std::uint64_t run,
              const std::filesystem::path& dir, const std::string& input,
              const Verdict& verdict);
  std::uint64_t Summary();

  const Options options_;
  const std::vector<std::string> programs_;
  const std::map<std::string, Seeds> seeds_;
  std::atomic<std::uint64_t> next_{0};
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::map<std::string, Tally> tallies_;
};

}  // namespace sweep
