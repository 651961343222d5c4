// The sweep: runs every program of the build many times through a pipe, on
// random and mutated standard input, each time in a fresh directory that
// sometimes holds the program's data files with random or damaged content,
// and checks that every run ends in time with exit code 0 or a run-time
// error the runtime defines (with its report), writes nothing to standard
// error, and leaves every data file either untouched or well formed.
//
//   sweep --bin-dir DIR --programs FILE --work-dir DIR [--seeds DIR]
//         [--runs N | --seconds S] [--seed S] [--first-run I]
//         [--program NAME] [--jobs J] [--timeout-ms MS] [--show]
//
// --programs names a file with one program a line (the build writes
// programs.txt). --seeds is a directory searched for transcript files, whose
// inputs and files are the seeds that mutated runs start from. --runs gives
// each program N runs, numbered from --first-run; --seconds instead shares
// that many seconds among all programs. A failing run's directory is kept
// and its input saved beside it; the line printed with it repeats that run,
// and --show prints the input and output of every run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/sweep_files.h"
#include "fuzz/sweep_input.h"
#include "fuzz/sweep_outcome.h"
#include "tools/transcript/casefile.h"
#include "tools/transcript/runner.h"

namespace fs = std::filesystem;

namespace sweep {
namespace {

struct Options {
  fs::path binDir;
  fs::path programList;
  fs::path workDir;
  fs::path seedDir;
  std::uint64_t runs = 20;
  std::uint64_t firstRun = 0;
  std::uint64_t seconds = 0;
  std::uint64_t seed = 1;
  std::string only;  // one program, when given
  unsigned jobs = 1;
  std::chrono::milliseconds timeout{5000};
  bool show = false;  // print every run's input and output
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "sweep: %s\nusage: sweep --bin-dir DIR --programs FILE "
               "--work-dir DIR [--seeds DIR] [--runs N | --seconds S] "
               "[--seed S] [--first-run I] [--program NAME] [--jobs J] "
               "[--timeout-ms MS] [--show]\n",
               problem.c_str());
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--show") {
      options.show = true;
      continue;
    }
    if (i + 1 >= argc) Usage("missing value after " + name);
    const std::string value = argv[++i];
    auto number = [&] {
      char* end = nullptr;
      const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0') Usage("not a number: " + value);
      return static_cast<std::uint64_t>(n);
    };
    if (name == "--bin-dir")
      options.binDir = value;
    else if (name == "--programs")
      options.programList = value;
    else if (name == "--work-dir")
      options.workDir = value;
    else if (name == "--seeds")
      options.seedDir = value;
    else if (name == "--runs")
      options.runs = number();
    else if (name == "--first-run")
      options.firstRun = number();
    else if (name == "--seconds")
      options.seconds = number();
    else if (name == "--seed")
      options.seed = number();
    else if (name == "--program")
      options.only = value;
    else if (name == "--jobs")
      options.jobs = std::max<unsigned>(1, number());
    else if (name == "--timeout-ms")
      options.timeout = std::chrono::milliseconds(number());
    else
      Usage("unknown option " + name);
  }
  if (options.binDir.empty() || options.programList.empty() ||
      options.workDir.empty())
    Usage("--bin-dir, --programs and --work-dir are required");
  // The programs run in directories of their own.
  options.binDir = fs::absolute(options.binDir);
  options.workDir = fs::absolute(options.workDir);
  return options;
}

std::vector<std::string> ReadPrograms(const Options& options) {
  std::ifstream in(options.programList);
  if (!in) Usage("cannot read " + options.programList.string());
  std::vector<std::string> programs;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (options.only.empty() || line == options.only) programs.push_back(line);
  }
  if (programs.empty()) Usage("no programs to run");
  return programs;
}

// What the transcripts give a program to start from.
struct Seeds {
  std::vector<std::string> inputs;
  std::map<std::string, std::vector<std::string>> files;  // by file name
};

std::map<std::string, Seeds> ReadSeeds(const fs::path& root) {
  std::map<std::string, Seeds> seeds;
  if (root.empty()) return seeds;
  std::error_code error;
  fs::recursive_directory_iterator it(root, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory() && (name.starts_with('.') || name == "build")) {
      it.disable_recursion_pending();
      continue;
    }
    if (path.extension() != ".tr" || !it->is_regular_file()) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    try {
      for (const transcript::Case& c :
           transcript::ParseCaseFile(text, path.string())) {
        Seeds& s = seeds[c.program];
        s.inputs.push_back(c.input);
        for (const transcript::FileBody& f : c.files)
          s.files[f.name].push_back(f.bytes);
      }
    } catch (const transcript::CaseFileError& e) {
      std::fprintf(stderr, "sweep: seeds skipped: %s\n", e.what());
    }
  }
  return seeds;
}

// Bytes shown as text: printable ASCII and line ends as they are, every
// other byte as \xHH.
std::string Escaped(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if ((c >= 32 && c < 127 && c != '\\') || c == '\n') {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

// A directory entry as the sweep compares it before and after a run.
struct Entry {
  bool directory = false;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;

Listing ListDirectory(const fs::path& dir) {
  Listing listing;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    Entry entry;
    entry.directory = e.is_directory();
    if (!entry.directory) {
      std::ifstream in(e.path(), std::ios::binary);
      entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    listing[e.path().filename().string()] = std::move(entry);
  }
  return listing;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const DataFile* RuleFor(const std::vector<DataFile>& files,
                        const std::string& name) {
  for (const DataFile& f : files)
    if (f.name == name) return &f;
  for (const DataFile& f : files)
    if (f.name.empty()) return &f;  // a file named by the user
  return nullptr;
}

// Puts data files into the run's directory: the program's own files with
// sample or seed content (sometimes read-only, sometimes a directory in
// their place, sometimes absent), and now and then the other files its
// transcripts hold.
void PlaceFiles(Random& random, const fs::path& dir,
                const std::vector<DataFile>& files, const Seeds& seeds) {
  std::set<std::string> placed;
  for (const DataFile& f : files) {
    if (f.name.empty()) continue;
    const std::string name(f.name);
    placed.insert(name);
    const std::size_t choice = random.Below(100);
    if (choice < 30) continue;
    if (choice < 34) {
      fs::create_directory(dir / name);
      continue;
    }
    const auto seeded = seeds.files.find(name);
    std::string bytes;
    if (seeded != seeds.files.end() && random.Percent(40)) {
      bytes = random.Pick(seeded->second);
      if (random.Percent(60)) bytes = Mutate(random, bytes, seeded->second);
    } else if (f.sample != nullptr) {
      bytes = f.sample(random);
    }
    WriteFile(dir / name, bytes);
    if (choice < 40) {
      fs::permissions(dir / name, fs::perms::owner_read |
                                      fs::perms::group_read |
                                      fs::perms::others_read);
    }
  }
  for (const auto& [name, contents] : seeds.files) {
    if (placed.contains(name) || !random.Percent(30)) continue;
    std::string bytes = random.Pick(contents);
    if (random.Percent(50)) bytes = Mutate(random, bytes, contents);
    WriteFile(dir / name, bytes);
  }
}

// Everything the sweep found wrong with one run.
struct Verdict {
  std::vector<std::string> problems;
  int exitCode = -1;
  int filesChecked = 0;  // written data files checked for their format
  int readBacks = 0;     // of them, read back by a second run
  std::chrono::milliseconds time{0};  // of the run itself
};

transcript::RunResult Run(const Options& options, const std::string& program,
                          const fs::path& dir, const std::string& input) {
  transcript::RunRequest request;
  request.program = (options.binDir / program).string();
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
    if (old != before.end() && old->second == entry) continue;
    const DataFile* rule = RuleFor(files, name);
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
    ++verdict.filesChecked;
    const std::string problem = rule->check(entry.bytes);
    if (!problem.empty()) {
      verdict.problems.push_back("left " + name + " damaged: " + problem);
      continue;
    }
    if (rule->readBackInput.empty()) continue;
    ++verdict.readBacks;
    const std::string again(rule->readBackInput);
    const transcript::RunResult back = Run(options, program, dir, again);
    const std::string end = CheckEnd(back);
    const int expected = rule->readBackExit(entry.bytes);
    if (!end.empty() || back.exit_code != expected) {
      verdict.problems.push_back(
          "cannot read back the " + name + " it wrote: the second run " +
          (end.empty()
               ? "ended with exit code " + std::to_string(back.exit_code) +
                     " instead of " + std::to_string(expected)
               : end));
    }
    const Listing reread = ListDirectory(dir);
    const auto now = reread.find(name);
    if (now == reread.end() || !(now->second == entry))
      verdict.problems.push_back("reading " + name + " back changed it");
  }
}

Verdict RunOnce(const Options& options, const std::string& program,
                const Seeds& seeds, std::uint64_t run, const fs::path& dir,
                std::string& input) {
  Random random(RunSeed(options.seed, program, run));
  fs::remove_all(dir);
  fs::create_directories(dir);
  PlaceFiles(random, dir, DataFilesOf(program), seeds);
  const Listing before = ListDirectory(dir);
  input = RandomInput(random, seeds.inputs);

  Verdict verdict;
  const auto start = std::chrono::steady_clock::now();
  const transcript::RunResult result = Run(options, program, dir, input);
  verdict.time = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  verdict.exitCode = result.exit_code;
  if (options.show) {
    std::printf("--- %s run %llu, input:\n%s\n--- output:\n%s\n--- exit %d\n",
                program.c_str(), static_cast<unsigned long long>(run),
                Escaped(input).c_str(), Escaped(result.output).c_str(),
                result.exit_code);
  }
  const std::string end = CheckEnd(result);
  if (!end.empty()) verdict.problems.push_back(end);
  CheckFiles(options, program, dir, before, verdict);
  return verdict;
}

// Counts of outcomes per program, for the summary.
struct Tally {
  std::uint64_t runs = 0;
  std::uint64_t failures = 0;
  std::uint64_t filesChecked = 0;
  std::uint64_t readBacks = 0;
  std::chrono::milliseconds slowest{0};
  std::uint64_t slowestRun = 0;
  std::map<int, std::uint64_t> exitCodes;
};

class Sweep {
 public:
  Sweep(Options options, std::vector<std::string> programs,
        std::map<std::string, Seeds> seeds)
      : options_(std::move(options)),
        programs_(std::move(programs)),
        seeds_(std::move(seeds)) {}

  // Runs everything; returns the number of failed runs.
  std::uint64_t Go() {
    for (const std::string& program : programs_) {
      if (!fs::exists(options_.binDir / program)) {
        std::printf("FAIL %s: not built (%s missing)\n", program.c_str(),
                    (options_.binDir / program).c_str());
        ++tallies_[program].failures;
      }
    }
    start_ = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < options_.jobs; ++i)
      workers.emplace_back([this] { Work(); });
    for (std::thread& worker : workers) worker.join();
    return Summary();
  }

 private:
  // The next (program, run) pair, or none when the runs or the time are
  // used up. With a time budget the programs take turns.
  std::optional<std::pair<std::string, std::uint64_t>> Next() {
    const std::uint64_t task = next_++;
    const std::uint64_t round = task / programs_.size();
    if (options_.seconds > 0) {
      if (std::chrono::steady_clock::now() - start_ >=
          std::chrono::seconds(options_.seconds))
        return std::nullopt;
    } else if (round >= options_.runs) {
      return std::nullopt;
    }
    return std::make_pair(programs_[task % programs_.size()],
                          options_.firstRun + round);
  }

  void Work() {
    while (const auto task = Next()) {
      const auto& [program, run] = *task;
      if (!fs::exists(options_.binDir / program)) continue;
      const fs::path dir =
          options_.workDir / (program + "-" + std::to_string(run));
      std::string input;
      static const Seeds kNoSeeds;
      const auto seeds = seeds_.find(program);
      const Verdict verdict = RunOnce(
          options_, program, seeds == seeds_.end() ? kNoSeeds : seeds->second,
          run, dir, input);
      if (verdict.problems.empty())
        fs::remove_all(dir);
      else
        WriteFile(dir.string() + ".stdin", input);
      Record(program, run, dir, input, verdict);
    }
  }

  void Record(const std::string& program, std::uint64_t run,
              const fs::path& dir, const std::string& input,
              const Verdict& verdict) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Tally& tally = tallies_[program];
    ++tally.runs;
    ++tally.exitCodes[verdict.exitCode];
    tally.filesChecked += verdict.filesChecked;
    tally.readBacks += verdict.readBacks;
    if (verdict.time > tally.slowest) {
      tally.slowest = verdict.time;
      tally.slowestRun = run;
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
    std::fflush(stdout);
  }

  std::uint64_t Summary() {
    std::uint64_t runs = 0, failures = 0;
    for (const std::string& program : programs_) {
      const Tally& tally = tallies_[program];
      runs += tally.runs;
      failures += tally.failures;
      std::ostringstream codes;
      for (const auto& [code, count] : tally.exitCodes)
        codes << ' ' << code << "x" << count;
      if (tally.filesChecked > 0)
        codes << "; files checked " << tally.filesChecked << ", read back "
              << tally.readBacks;
      codes << "; slowest run " << tally.slowestRun << ": "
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

  const Options options_;
  const std::vector<std::string> programs_;
  const std::map<std::string, Seeds> seeds_;
  std::atomic<std::uint64_t> next_{0};
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::map<std::string, Tally> tallies_;
};

}  // namespace
}  // namespace sweep

int main(int argc, char** argv) {
  using namespace sweep;
  const Options options = ParseOptions(argc, argv);
  std::vector<std::string> programs = ReadPrograms(options);
  std::map<std::string, Seeds> seeds = ReadSeeds(options.seedDir);
  fs::create_directories(options.workDir);
  Sweep sweep(options, std::move(programs), std::move(seeds));
  return sweep.Go() == 0 ? 0 : 1;
}
