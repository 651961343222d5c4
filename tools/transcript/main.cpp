// transcript: runs course programs with given input, through a pipe and
// through a pseudo-terminal, and compares their output, exit code and files
// with the cases of transcript files (.tr).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/sanitizer.h"
#include "tools/transcript/casefile.h"
#include "tools/transcript/check.h"
#include "tools/transcript/export.h"
#include "tools/transcript/record.h"

namespace {

// A program built with AddressSanitizer reserves its heap in ways that a
// data-size limit does not reach, so heap-limited cases cannot stop it; in
// such a build (the runner is built with the same flags) they are skipped.
constexpr bool kHeapLimitsBind = !tools::kAddressSanitizer;

// The order of the words does not matter to ParseOptions; any word not starting with "--" is taken
// as a case file.
constexpr const char* kUsage =
    "usage: transcript --bin-dir DIR FILE.tr... [--only NAME-SUBSTRING]\n"
    "                  [--timeout SECONDS] [--suffix=SUFFIX]\n"
    "                  [--emulator WORD]... [--no-tty REASON] "
    "[--print-actual]\n"
    "                  [--not-possible CONDITION]...\n"
    "       transcript --export-json FILE.tr...\n"
    "  --suffix=SUFFIX appended to program names (\".exe\"); one word\n"
    "                  with its value, so that an empty suffix takes no\n"
    "                  other word\n"
    "  --emulator      one word of the command that starts each program\n"
    "                  (repeat for each word); the program's path follows\n"
    "                  the last one\n"
    "  --no-tty        skips the terminal runs, giving the reason\n"
    "  --not-possible  a condition that holds here (superuser, windows): the\n"
    "                  cases marked as not possible under it are skipped\n"
    "  --print-actual  run the cases and print their output, exit code and\n"
    "                  files in the transcript notation instead of checking\n"
    "  --export-json   print the cases of the files as one JSON array (for\n"
    "                  the course page) instead of running them\n";

struct Options {
  transcript::Target target;
  std::vector<std::string> files;
  std::string only;
  std::string no_tty;  // why terminal runs are skipped; empty to run them
  std::vector<std::string> conditions;  // that hold for the target
  // Ten seconds by default. --timeout replaces it.
  std::chrono::milliseconds timeout{10000};
  bool print_actual = false;
  bool export_json = false;
};

// Returns false on any bad or unknown word, and main then prints the usage text. An option that
// needs a value but comes last, such as a trailing "--only", falls through to the "--" branch and
// is rejected.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--bin-dir" && has_value) {
      o.target.bin_dir = argv[++i];
    } else if (arg.starts_with("--suffix=")) {
      o.target.suffix = arg.substr(std::string_view("--suffix=").size());
    } else if (arg == "--emulator" && has_value) {
      o.target.emulator.emplace_back(argv[++i]);
    } else if (arg == "--not-possible" && has_value) {
      const std::string_view condition = argv[++i];
      // Only the names in kConditions are accepted; a misspelled condition stops the run instead
      // of silently skipping nothing.
      if (std::ranges::find(transcript::kConditions, condition) ==
          transcript::kConditions.end())
        return false;
      o.conditions.emplace_back(condition);
    } else if (arg == "--no-tty" && has_value) {
      o.no_tty = argv[++i];
      // An empty reason is rejected because an empty no_tty is what means "run the terminal
      // modes".
      if (o.no_tty.empty()) return false;
    } else if (arg == "--only" && has_value) {
      o.only = argv[++i];
    } else if (arg == "--timeout" && has_value) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      // Rejects trailing text, such as "5s", and values that are not positive. The negated
      // comparison also rejects NaN.
      if (*end != '\0' || !(seconds > 0)) return false;
      // Fractions are kept to the millisecond, so 2.5 becomes 2500 ms.
      o.timeout = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    } else if (arg == "--print-actual") {
      o.print_actual = true;
    } else if (arg == "--export-json") {
      o.export_json = true;
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      o.files.emplace_back(arg);
    }
  }
  // A bin directory is needed unless only exporting, and at least one file is always needed.
  return (o.export_json || !o.target.bin_dir.empty()) && !o.files.empty();
}

// Why the case cannot run under the target's conditions; null when it can.
const std::string* NotPossible(const Options& o, const transcript::Case& c) {
  // Conditions are tried in the order they were given, and the first one the case names supplies
  // the reason.
  for (const std::string& condition : o.conditions)
    if (const std::string* reason = c.NotPossibleUnder(condition))
      return reason;
  return nullptr;
}

// Prints every selected case as its runs actually came out.
int PrintActual(const std::vector<std::vector<transcript::Case>>& files,
                const Options& options) {
  int printed = 0;
  for (const auto& cases : files) {
    for (const transcript::Case& c : cases) {
      // With no --only, the substring is empty, which every name contains, so every case is
      // selected.
      if (c.name.find(options.only) == std::string::npos) continue;
      std::vector<std::pair<transcript::Mode, transcript::Outcome>> runs;
      for (transcript::Mode mode : c.modes)
        runs.emplace_back(mode, transcript::RunInFreshDirectory(
                                    c, mode, options.target, options.timeout));
      // A blank line separates consecutive cases; the counter also detects that nothing matched.
      std::cout << (printed++ > 0 ? "\n" : "")
                << transcript::RecordCase(c, runs);
    }
  }
  if (printed == 0) {
    std::cerr << "no case matches '" << options.only << "'\n";
    return 1;
  }
  return 0;
}

// Prints the cases of all files as one JSON array.
int ExportJson(const std::vector<std::vector<transcript::Case>>& files) {
  // JSON building or dumping can throw, for instance when a string is not valid UTF-8. That is
  // reported as an error, not an abort.
  try {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& cases : files)
      for (auto& c : transcript::ExportCases(cases))
        all.push_back(std::move(c));
    // An indent of one keeps the array readable while staying compact.
    std::cout << all.dump(1) << '\n';
  } catch (const nlohmann::json::exception& e) {
    std::cerr << "transcript: " << e.what() << '\n';
    return 1;
  }
  // A failed write to standard output, such as a closed pipe, gives exit code 1.
  return std::cout.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 1;
  }
  // All files are read first, so that a malformed one stops the run early.
  std::vector<std::vector<transcript::Case>> files;
  try {
    for (const std::string& path : options.files)
      files.push_back(transcript::LoadCaseFile(path));
  } catch (const transcript::CaseFileError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }

  // --export-json wins over --print-actual, and neither needs the checks below.
  if (options.export_json) return ExportJson(files);
  if (options.print_actual) return PrintActual(files, options);

  // Counts are per run: a skipped case adds one for each of its modes.
  int passed = 0, failed = 0, skipped = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (const transcript::Case& c : files[f]) {
      if (c.name.find(options.only) == std::string::npos) continue;
      // The skip reasons are checked in a fixed order, so a case is reported under the first that
      // applies: sanitizer build, then an unmet condition, then an emulator.
      if (c.heap_limit > 0 && !kHeapLimitsBind) {
        skipped += static_cast<int>(c.modes.size());
        std::cout << "skip  " << c.name
                  << "  (a heap limit does not bind a sanitizer build)\n";
        continue;
      }
      if (const std::string* reason = NotPossible(options, c)) {
        skipped += static_cast<int>(c.modes.size());
        std::cout << "skip  " << c.name << "  (" << *reason << ")\n";
        continue;
      }
      // The limit would bind the emulator, not the program it runs.
      if (c.heap_limit > 0 && !options.target.emulator.empty()) {
        skipped += static_cast<int>(c.modes.size());
        std::cout << "skip  " << c.name
                  << "  (a heap limit does not bind a program under an "
                     "emulator)\n";
        continue;
      }
      for (transcript::Mode mode : c.modes) {
        const std::string label =
            c.name + " [" + transcript::ModeName(mode) + "]";
        // --no-tty skips only the terminal runs; the pipe run of the same case still takes place.
        if (mode == transcript::Mode::kTty && !options.no_tty.empty()) {
          ++skipped;
          std::cout << "skip  " << label << "  (" << options.no_tty << ")\n";
          continue;
        }
        const transcript::Verdict v =
            transcript::RunCase(c, mode, options.target, options.timeout);
        if (v.passed) {
          ++passed;
          std::cout << "ok    " << label << '\n' << v.retried;
        } else {
          ++failed;
          // The file and line of the case header let a failure be found in the transcript file.
          std::cout << "FAIL  " << label << "  (" << options.files[f] << ':'
                    << c.line << ")\n"
                    << v.retried << v.details;
        }
        // Flushing after each run shows progress while later cases are still running.
        std::cout.flush();
      }
    }
  }
  std::cout << passed << " passed, " << failed << " failed";
  if (skipped > 0) std::cout << ", " << skipped << " skipped";
  std::cout << '\n';
  // If nothing ran, passed, failed or skipped, the --only filter matched no case, and that is
  // treated as an error.
  if (passed + failed + skipped == 0) {
    std::cerr << "no case matches '" << options.only << "'\n";
    return 1;
  }
  return failed == 0 ? 0 : 1;
}
