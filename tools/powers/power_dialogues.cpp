// power_dialogues: runs seeded power dialogues of calc on several builds of
// it and checks that they print the same bytes and exit the same way.
//
//   power_dialogues [--seed N] [--count N] PROGRAM...
//       every program prints what the first one prints
//   power_dialogues [--count N] --expected FILE PROGRAM...
//       the dialogues FILE records (the first N of them if given), and every
//       program prints what it holds
//   power_dialogues [--seed N] [--count N] --record FILE PROGRAM
//       writes the first program's dialogues to FILE
// Options for every form: --emulator WORD (repeated: the command that starts
// each program, the program's path after it), --timeout SECONDS for one
// dialogue, --jobs N dialogues at a time.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/common/escape.h"
#include "tools/powers/power_cases.h"
#include "tools/transcript/runner.h"

namespace {

using powers::PowerCase;

struct Options {
  std::uint64_t seed = 1;
  std::size_t count = 0;  // 0: 2000 drawn, or every recorded dialogue
  std::string expected;   // the file of recorded dialogues to check against
  std::string record;     // the file to record to
  std::vector<std::string> emulator;
  std::chrono::milliseconds timeout{10000};
  unsigned jobs = 1;
  std::vector<std::string> programs;
};

// What one dialogue gave, on one line: the exit code and the bytes written
// to standard output, escaped (line ends too).
std::string Outcome(const transcript::RunResult& r) {
  std::string text = "exit " + std::to_string(r.exit_code);
  if (r.timed_out) text = "timed out";
  if (r.signal != 0) text = transcript::DescribeSignal(r.signal);
  if (!r.start_error.empty()) text = "not started: " + r.start_error;
  std::string output;
  for (const char c : tools::Escaped(r.output))
    output += c == '\n' ? std::string("\\x0A") : std::string(1, c);
  return text + "\t" + output;
}

// The outcome of every case on one program, `jobs` dialogues at a time.
std::vector<std::string> RunAll(const Options& o, const std::string& program,
                                const std::vector<PowerCase>& cases) {
  std::vector<std::string> outcomes(cases.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < cases.size();) {
      transcript::RunRequest request;
      request.program = program;
      request.emulator = o.emulator;
      request.work_dir = ".";
      request.input = powers::DialogueInput(cases[i]);
      request.timeout = o.timeout;
      outcomes[i] = Outcome(transcript::RunProgram(request));
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 1; j < o.jobs; ++j) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();
  return outcomes;
}

std::string CaseLine(const PowerCase& c, const std::string& outcome) {
  return c.base + "\t" + c.exponent + "\t" + outcome;
}

// Reads a recorded file: its cases, and the outcome each should have.
bool ReadRecord(const std::string& path, std::size_t limit,
                std::vector<PowerCase>& cases,
                std::vector<std::string>& outcomes) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line;
       (limit == 0 || cases.size() < limit) && std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    cases.push_back(
        {line.substr(0, first), line.substr(first + 1, second - first - 1)});
    outcomes.push_back(line.substr(second + 1));
  }
  return !cases.empty();
}

bool WriteRecord(const Options& o, const std::vector<PowerCase>& cases,
                 const std::vector<std::string>& outcomes) {
  std::ofstream out(o.record);
  out << "# calc's power dialogues: base, exponent, then how calc ended and\n"
         "# the bytes it wrote (escaped), which every build must print.\n"
         "# Regenerate in a default build with:\n"
         "#   build/default/bin/power_dialogues --seed "
      << o.seed << " --count " << o.count
      << " \\\n#       --record tests/real/calc_powers.txt "
         "build/default/bin/calc\n";
  for (std::size_t i = 0; i < cases.size(); ++i)
    out << CaseLine(cases[i], outcomes[i]) << "\n";
  return static_cast<bool>(out);
}

// Prints the first few differences from `wanted`; returns their number.
std::size_t Compare(const std::string& program,
                    const std::vector<PowerCase>& cases,
                    const std::vector<std::string>& wanted,
                    const std::vector<std::string>& got) {
  std::size_t differences = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (got[i] == wanted[i]) continue;
    if (++differences <= 10) {
      std::cout << program << ": " << cases[i].base << " ^ "
                << cases[i].exponent << "\n  wanted " << wanted[i]
                << "\n  got    " << got[i] << "\n";
    }
  }
  std::cout << program << ": " << differences << " of " << cases.size()
            << " dialogues differ\n";
  return differences;
}

// Every dialogue ends normally: a comparison of programs that all failed
// to start, or all stopped, the same way proves nothing.
bool AllEndedNormally(const std::vector<PowerCase>& cases,
                      const std::vector<std::string>& outcomes) {
  std::size_t abnormal = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (outcomes[i].starts_with("exit 0\t")) continue;
    if (++abnormal <= 3)
      std::cout << cases[i].base << " ^ " << cases[i].exponent << ": "
                << outcomes[i] << "\n";
  }
  if (abnormal != 0)
    std::cout << abnormal << " dialogues did not end normally\n";
  return abnormal == 0;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--seed" && has_value) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--count" && has_value) {
      o.count = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--expected" && has_value) {
      o.expected = argv[++i];
    } else if (arg == "--record" && has_value) {
      o.record = argv[++i];
    } else if (arg == "--emulator" && has_value) {
      o.emulator.emplace_back(argv[++i]);
    } else if (arg == "--timeout" && has_value) {
      o.timeout = std::chrono::seconds(std::atoi(argv[++i]));
    } else if (arg == "--jobs" && has_value) {
      o.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      o.programs.emplace_back(arg);
    }
  }
  return !o.programs.empty() && (o.expected.empty() || o.record.empty());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::cerr << "usage: power_dialogues [--seed N] [--count N] "
                 "[--expected FILE | --record FILE]\n"
                 "                       [--emulator WORD]... [--timeout "
                 "SECONDS] [--jobs N] PROGRAM...\n";
    return 2;
  }
  std::vector<PowerCase> cases;
  std::vector<std::string> wanted;
  if (!o.expected.empty()) {
    if (!ReadRecord(o.expected, o.count, cases, wanted)) {
      std::cerr << "power_dialogues: cannot read " << o.expected << "\n";
      return 2;
    }
  } else {
    if (o.count == 0) o.count = 2000;
    cases = powers::DrawPowerCases(o.seed, o.count);
  }
  std::size_t differences = 0;
  for (const std::string& program : o.programs) {
    std::vector<std::string> got = RunAll(o, program, cases);
    if (wanted.empty()) {
      wanted = std::move(got);
      if (!AllEndedNormally(cases, wanted)) return 1;
      if (!o.record.empty()) return WriteRecord(o, cases, wanted) ? 0 : 2;
      continue;
    }
    differences += Compare(program, cases, wanted, got);
  }
  return differences == 0 ? 0 : 1;
}
