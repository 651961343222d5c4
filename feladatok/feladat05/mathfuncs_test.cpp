// mathfuncs prints random numbers seeded from the clock, so its dialogue is
// checked here: the fixed lines exactly, the random lines by their layout
// and range, and two runs in different milliseconds against each other.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/cp852.h"

namespace {

using rt::operator""_cp;

struct ProgramRun {
  std::string output;
  int exitCode = -1;
};

// Runs the program with its input at an end, so the final wait returns.
ProgramRun RunMathfuncs() {
  ProgramRun run;
  FILE* pipe = popen(MATHFUNCS " </dev/null", "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = output.find("\r\n", start)) != std::string::npos) {
    lines.push_back(output.substr(start, end - start));
    start = end + 2;
  }
  if (start != output.size()) lines.push_back(output.substr(start));
  return lines;
}

std::string Cp(std::string_view text) { return std::string(text); }

// The random integer and real of a run's last two lines.
struct Draws {
  long integer = -1;
  long double real = -1;
};

Draws RandomLines(const std::vector<std::string>& lines) {
  Draws d;
  const std::string intPrefix =
      Cp("Véletlenszám határral megadva 0-89 között: "_cp);
  const std::string realPrefix = Cp("Véletlenszám: "_cp);
  const std::regex integer("0|[1-9][0-9]?");
  // The default form of an 80-bit real: sign position, 17 digits, a
  // four-digit exponent.
  const std::regex real(" [0-9]\\.[0-9]{16}E[-+][0-9]{4}");
  EXPECT_EQ(lines[4].substr(0, intPrefix.size()), intPrefix);
  const std::string i = lines[4].substr(intPrefix.size());
  EXPECT_TRUE(std::regex_match(i, integer)) << i;
  EXPECT_EQ(lines[5].substr(0, realPrefix.size()), realPrefix);
  const std::string r = lines[5].substr(realPrefix.size());
  EXPECT_TRUE(std::regex_match(r, real)) << r;
  d.integer = std::strtol(i.c_str(), nullptr, 10);
  d.real = std::strtold(r.c_str(), nullptr);
  return d;
}

TEST(Mathfuncs, Dialogue) {
  const ProgramRun run = RunMathfuncs();
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.output.ends_with("\r\n")) << run.output;
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 6u) << run.output;
  EXPECT_EQ(lines[0], "a: -2.130000000000000E+000  b:  4.560000000000000E+000");
  EXPECT_EQ(lines[1], "abs(a) :    2.1299999999999999E+0000");
  EXPECT_EQ(lines[2], Cp("Harmadik hatvány b:  94.82"_cp));
  EXPECT_EQ(lines[3], Cp("Harmadik gyöke   b:   1.66"_cp));
  const Draws d = RandomLines(lines);
  EXPECT_GE(d.integer, 0);
  EXPECT_LE(d.integer, 89);
  EXPECT_GE(d.real, 0.0L);
  EXPECT_LT(d.real, 1.0L);
}

// Runs started in different milliseconds are seeded differently.
TEST(Mathfuncs, RunsInDifferentMillisecondsDrawDifferentNumbers) {
  std::vector<std::string> randomLines;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<std::string> lines = Lines(RunMathfuncs().output);
    ASSERT_EQ(lines.size(), 6u);
    randomLines.push_back(lines[4] + lines[5]);
  }
  EXPECT_FALSE(randomLines[0] == randomLines[1] &&
               randomLines[1] == randomLines[2]);
}

}  // namespace
