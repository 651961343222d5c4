/*
 * Performs one sweep run and judges it. RunOnce draws the data files and the input from a Random
 * seeded by RunSeed, takes a listing of the directory, runs the program through a pipe and checks
 * its end with CheckEnd. CheckFiles then compares the directory with that listing and may run the
 * program a second time to read back each file it wrote. Every problem is added to the same
 * Verdict, so one run can report several.
 */
#include "fuzz/sweep_run.h"

#include <cstdio>

#include "fuzz/sweep_files.h"
#include "fuzz/sweep_input.h"
#include "fuzz/sweep_outcome.h"
#include "fuzz/sweep_workdir.h"
#include "tools/common/escape.h"
#include "tools/transcript/runner.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// An exact name match wins. Otherwise a rule with an empty name covers any file the user names,
// and without such a rule the file has none.
const DataFile* RuleFor(const std::vector<DataFile>& files,
                        const std::string& name) {
  for (const DataFile& f : files)
    if (f.name == name) return &f;
  for (const DataFile& f : files)
    if (f.name.empty()) return &f;  // a file named by the user
  return nullptr;
}

transcript::RunResult Run(const Options& options, const std::string& program,
                          const fs::path& dir, const std::string& input) {
  transcript::RunRequest request;
  request.program = (options.bin_dir / program).string();
  request.work_dir = dir.string();
  request.input = input;
  request.mode = transcript::Mode::kPipe;
  request.timeout = options.timeout;
  return transcript::RunProgram(request);
}

// Compares the directory after the run with before: files the program only
// reads must be untouched, files it writes must be well formed and, where
// the program can read them back, read back.
void CheckFiles(const Options& options, const std::string& program,
                const fs::path& dir, const Listing& before, Verdict& verdict) {
  const std::vector<DataFile>& files = DataFilesOf(program);
  const Listing after = ListDirectory(dir);
  for (const auto& [name, entry] : before) {
    if (!after.contains(name)) verdict.problems.push_back("removed " + name);
  }
  for (const auto& [name, entry] : after) {
    const auto old = before.find(name);
    // Unchanged entries need no rule; only new or changed entries are judged.
    if (old != before.end() && old->second == entry) continue;
    const DataFile* rule = RuleFor(files, name);
    // A new or changed entry with no rule, or whose rule is for a file the program only reads, is
    // reported and not checked further.
    if (rule == nullptr || !rule->written) {
      verdict.problems.push_back(
          (old == before.end() ? "created " : "changed ") + name +
          ", which it does not write");
      continue;
    }
    if (entry.directory) {
      verdict.problems.push_back("left a directory " + name);
      continue;
    }
    ++verdict.files_checked;
    const std::string problem = rule->check(entry.bytes);
    if (!problem.empty()) {
      verdict.problems.push_back("left " + name + " damaged: " + problem);
      continue;
    }
    if (rule->read_back_input.empty()) continue;
    ++verdict.read_backs;
    const std::string again(rule->read_back_input);
    // The second run uses the rule's fixed input in the same directory. The exit code it must
    // reach comes from the written bytes, through read_back_exit.
    const transcript::RunResult back = Run(options, program, dir, again);
    const std::string end = CheckEnd(back);
    const int expected = rule->read_back_exit(entry.bytes);
    if (!end.empty() || back.exit_code != expected) {
      verdict.problems.push_back(
          "cannot read back the " + name + " it wrote: the second run " +
          (end.empty()
               ? "ended with exit code " + std::to_string(back.exit_code) +
                     " instead of " + std::to_string(expected)
               : end));
    }
    // Reading the file back must leave it exactly as the first run wrote it.
    const Listing reread = ListDirectory(dir);
    const auto now = reread.find(name);
    if (now == reread.end() || !(now->second == entry))
      verdict.problems.push_back("reading " + name + " back changed it");
  }
}

}  // namespace

Verdict RunOnce(const Options& options, const std::string& program,
                const Seeds& seeds, std::uint64_t run, const fs::path& dir,
                std::string& input) {
  // The draw order is fixed, files first and then input, so the same seed, program and run give
  // the same directory and input again.
  Random random(RunSeed(options.seed, program, run));
  // Clears whatever an earlier kept failure with the same run number left in dir.
  fs::remove_all(dir);
  fs::create_directories(dir);
  PlaceFiles(random, dir, DataFilesOf(program), seeds);
  const Listing before = ListDirectory(dir);
  input = RandomInput(random, seeds.inputs);

  Verdict verdict;
  // Only the first run is timed; the read-backs in CheckFiles are not counted.
  const auto start = std::chrono::steady_clock::now();
  const transcript::RunResult result = Run(options, program, dir, input);
  verdict.time = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  verdict.exit_code = result.exit_code;
  if (options.show) {
    std::printf("--- %s run %llu, input:\n%s\n--- output:\n%s\n--- exit %d\n",
                program.c_str(), static_cast<unsigned long long>(run),
                tools::Escaped(input).c_str(),
                tools::Escaped(result.output).c_str(), result.exit_code);
  }
  const std::string end = CheckEnd(result);
  if (!end.empty()) verdict.problems.push_back(end);
  // Files are checked even when the end already failed, so one verdict can hold both kinds of
  // problem.
  CheckFiles(options, program, dir, before, verdict);
  return verdict;
}

}  // namespace sweep
