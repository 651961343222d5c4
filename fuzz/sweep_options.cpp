/*
 * Turns the command line into Options and reads the list of programs to sweep. Every wrong or
 * missing argument goes through Usage, which never returns, so each caller goes on as if its check
 * passed. ParseOptions must come first, since ReadPrograms uses the list path and the --program
 * name that ParseOptions fills in.
 */
#include "fuzz/sweep_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sweep {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "sweep: %s\nusage: sweep --bin-dir DIR --programs FILE "
               "--work-dir DIR [--seeds DIR] [--runs N | --seconds S] "
               "[--seed S] [--first-run I] [--program NAME] [--jobs J] "
               "[--timeout-ms MS] [--show]\n",
               problem.c_str());
  std::exit(2);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--show") {
      options.show = true;
      continue;
    }
    // Every option but --show takes the next argument as its value, and a later repeat of an
    // option overrides the earlier one.
    if (i + 1 >= argc) Usage("missing value after " + name);
    const std::string value = argv[++i];
    auto number = [&] {
      char* end = nullptr;
      // Base 10, and strtoull must consume the whole value: "12x" leaves end at 'x' and is
      // refused, and an empty value is refused outright, both through Usage.
      const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0') Usage("not a number: " + value);
      return static_cast<std::uint64_t>(n);
    };
    // An unknown name ends the process, and --jobs 0 is raised to 1 so that Go always starts at
    // least one worker.
    if (name == "--bin-dir")
      options.bin_dir = value;
    else if (name == "--programs")
      options.program_list = value;
    else if (name == "--work-dir")
      options.work_dir = value;
    else if (name == "--seeds")
      options.seed_dir = value;
    else if (name == "--runs")
      options.runs = number();
    else if (name == "--first-run")
      options.first_run = number();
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
  if (options.bin_dir.empty() || options.program_list.empty() ||
      options.work_dir.empty())
    Usage("--bin-dir, --programs and --work-dir are required");
  // The programs run in directories of their own.
  options.bin_dir = fs::absolute(options.bin_dir);
  options.work_dir = fs::absolute(options.work_dir);
  return options;
}

std::vector<std::string> ReadPrograms(const Options& options) {
  std::ifstream in(options.program_list);
  if (!in) Usage("cannot read " + options.program_list.string());
  std::vector<std::string> programs;
  // Empty lines are skipped and duplicates are kept as they stand. With --program, only lines
  // equal to that name remain, so a name missing from the list ends in "no programs to run".
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (options.only.empty() || line == options.only) programs.push_back(line);
  }
  if (programs.empty()) Usage("no programs to run");
  return programs;
}

}  // namespace sweep
