/*
 * Drives the whole sweep. Go reports programs whose binary is missing, starts options.jobs threads
 * running Work and, once all are joined, prints Summary. Work pulls (program, run) pairs from Next
 * through the atomic counter next_, so no two threads get the same task. It runs each pair in its
 * own directory and passes the verdict to Record, which updates tallies_ and prints failures under
 * mutex_. Summary reads tallies_ without the lock, which relies on every worker having been joined
 * first.
 */
#include "fuzz/sweep_schedule.h"

#include <cstdio>
#include <sstream>
#include <thread>

#include "fuzz/sweep_workdir.h"

namespace sweep {

namespace fs = std::filesystem;

std::uint64_t Sweep::Go() {
  for (const std::string& program : programs_) {
    // A missing binary counts as one failure of that program, and Work then skips all of its runs.
    if (!fs::exists(options_.bin_dir / program)) {
      std::printf("FAIL %s: not built (%s missing)\n", program.c_str(),
                  (options_.bin_dir / program).c_str());
      ++tallies_[program].failures;
    }
  }
  // This is set before any worker starts, since Next reads it for the time budget.
  start_ = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < options_.jobs; ++i)
    workers.emplace_back([this] { Work(); });
  for (std::thread& worker : workers) worker.join();
  return Summary();
}

std::optional<std::pair<std::string, std::uint64_t>> Sweep::Next() {
  // Tasks go round-robin, and a task's run number is first_run plus its round. With three
  // programs, tasks 0 to 2 are run 0 of each and task 3 is run 1 of the first; with --runs 2, task
  // 6 is in round 2 and ends the sweep.
  const std::uint64_t task = next_++;
  const std::uint64_t round = task / programs_.size();
  // A time budget overrides --runs. It is checked only before a run starts, so runs already going
  // are finished.
  if (options_.seconds > 0) {
    if (std::chrono::steady_clock::now() - start_ >=
        std::chrono::seconds(options_.seconds))
      return std::nullopt;
  } else if (round >= options_.runs) {
    return std::nullopt;
  }
  return std::make_pair(programs_[task % programs_.size()],
                        options_.first_run + round);
}

void Sweep::Work() {
  while (const auto task = Next()) {
    const auto& [program, run] = *task;
    if (!fs::exists(options_.bin_dir / program)) continue;
    const fs::path dir =
        options_.work_dir / (program + "-" + std::to_string(run));
    std::string input;
    static const Seeds kNoSeeds;
    const auto seeds = seeds_.find(program);
    const Verdict verdict = RunOnce(
        options_, program, seeds == seeds_.end() ? kNoSeeds : seeds->second,
        run, dir, input);
    // A passing run leaves nothing behind; a failing one keeps its directory, with the input saved
    // beside it as dir.stdin.
    if (verdict.problems.empty())
      fs::remove_all(dir);
    else
      WriteFile(dir.string() + ".stdin", input);
    Record(program, run, dir, input, verdict);
  }
}

void Sweep::Record(const std::string& program, std::uint64_t run,
                   const fs::path& dir, const std::string& input,
                   const Verdict& verdict) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Tally& tally = tallies_[program];
  ++tally.runs;
  ++tally.exit_codes[verdict.exit_code];
  tally.files_checked += verdict.files_checked;
  tally.read_backs += verdict.read_backs;
  // The comparison is strictly greater, so among equal times the first one recorded stays.
  if (verdict.time > tally.slowest) {
    tally.slowest = verdict.time;
    tally.slowest_run = run;
  }
  if (verdict.problems.empty()) return;
  ++tally.failures;
  std::printf("FAIL %s run %llu (%zu input bytes):\n", program.c_str(),
              static_cast<unsigned long long>(run), input.size());
  for (const std::string& problem : verdict.problems)
    std::printf("  %s\n", problem.c_str());
  std::printf("  kept in %s, input in %s.stdin\n", dir.c_str(), dir.c_str());
  std::printf(
      "  again: sweep ... --seed %llu --program %s --first-run %llu "
      "--runs 1\n",
      static_cast<unsigned long long>(options_.seed), program.c_str(),
      static_cast<unsigned long long>(run));
  // Flushed so that each failure shows as soon as it is found, also when standard output is not a
  // terminal.
  std::fflush(stdout);
}

std::uint64_t Sweep::Summary() {
  std::uint64_t runs = 0, failures = 0;
  for (const std::string& program : programs_) {
    const Tally& tally = tallies_[program];
    runs += tally.runs;
    failures += tally.failures;
    std::ostringstream codes;
    for (const auto& [code, count] : tally.exit_codes)
      codes << ' ' << code << "x" << count;
    if (tally.files_checked > 0)
      codes << "; files checked " << tally.files_checked << ", read back "
            << tally.read_backs;
    codes << "; slowest run " << tally.slowest_run << ": "
          << tally.slowest.count() << " ms";
    std::printf("%-14s %6llu runs, %llu failed; exit codes:%s\n",
                program.c_str(), static_cast<unsigned long long>(tally.runs),
                static_cast<unsigned long long>(tally.failures),
                codes.str().c_str());
  }
  std::printf("%llu runs of %zu programs, %llu failed\n",
              static_cast<unsigned long long>(runs), programs_.size(),
              static_cast<unsigned long long>(failures));
  return failures;
}

}  // namespace sweep
