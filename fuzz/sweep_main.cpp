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
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/sweep_options.h"
#include "fuzz/sweep_schedule.h"
#include "fuzz/sweep_seeds.h"

int main(int argc, char** argv) {
  using namespace sweep;
  namespace fs = std::filesystem;
  const Options options = ParseOptions(argc, argv);
  std::vector<std::string> programs = ReadPrograms(options);
  std::map<std::string, Seeds> seeds = ReadSeeds(options.seed_dir);
  fs::create_directories(options.work_dir);
  Sweep sweep(options, std::move(programs), std::move(seeds));
  return sweep.Go() == 0 ? 0 : 1;
}
