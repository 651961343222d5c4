#include "tools/transcript/runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

namespace transcript {

namespace {

using namespace std::chrono_literals;

// Runs transcript_echo (see transcript_echo.cpp) with the given input.
RunResult Echo(Mode mode, const std::string& input,
               std::chrono::milliseconds timeout = 10s,
               std::size_t heap_limit = 0, bool contain = false) {
  RunRequest r;
  r.program = TRANSCRIPT_ECHO;
  r.work_dir = std::filesystem::temp_directory_path().string();
  r.input = input;
  r.mode = mode;
  r.timeout = timeout;
  r.heap_limit = heap_limit;
  r.contain = contain;
  return RunProgram(r);
}

// A mode, and whether the run is contained: a contained run's dialogue is
// the same as the plain one's.
struct Setup {
  Mode mode;
  bool contain;
};

void PrintTo(const Setup& setup, std::ostream* out) {
  *out << ModeName(setup.mode) << (setup.contain ? "_contained" : "");
}

class RunnerTest : public testing::TestWithParam<Setup> {
 protected:
  Mode mode() const { return GetParam().mode; }
  RunResult Echo(const std::string& input,
                 std::chrono::milliseconds timeout = 10s,
                 std::size_t heap_limit = 0) const {
    return transcript::Echo(mode(), input, timeout, heap_limit,
                            GetParam().contain);
  }
};

INSTANTIATE_TEST_SUITE_P(
    BothModes, RunnerTest,
    testing::Values(Setup{Mode::kPipe, false}, Setup{Mode::kTty, false},
                    Setup{Mode::kPipe, true}, Setup{Mode::kTty, true}),
    [](const auto& info) { return testing::PrintToString(info.param); });

TEST_P(RunnerTest, CapturesOutputErrorsAndExitCode) {
  const RunResult r = Echo("say a\r\nerr oops\nhu\nexit 106\n");
  EXPECT_EQ(r.start_error, "");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 106);
  // The CR of the input line reaches the program as it is in a pipe; a
  // terminal turns it into a line end (ICRNL), which ends the line early.
  const std::string first = mode() == Mode::kPipe
                                ? "Parancs> a\r\r\n"
                                : "Parancs> a\r\nParancs> ? \r\n";
  EXPECT_EQ(r.output, first +
                          "Parancs> Parancs> \xb5rv\xa1zt\xfbr\x8b "
                          "t\x81k\x94rf\xa3r\xa2g\x82p\r\nParancs> ");
  EXPECT_EQ(r.errors, "oops\n");
}

TEST_P(RunnerTest, ConnectsATerminalOnlyInTtyMode) {
  const RunResult r = Echo("where\n");
  EXPECT_EQ(r.output, mode() == Mode::kTty
                          ? "Parancs> termin\xa0l\r\nParancs> \r\nV\x82ge.\r\n"
                          : "Parancs> cs\x8b\r\nParancs> \r\nV\x82ge.\r\n");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_P(RunnerTest, EndsInputThatLacksAFinalLineEnd) {
  // In a terminal the first Ctrl+D only hands over the unfinished line.
  const RunResult r = Echo("say x\nexit 7", 5s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_EQ(r.output, "Parancs> x\r\nParancs> ");
}

TEST_P(RunnerTest, KeepsReadingWhileTheProgramWrites) {
  // Far more than a pipe or terminal buffer holds, both ways.
  const std::string text(3000, 'x');
  std::string input, output;
  for (int i = 0; i < 100; ++i) {
    input += "say " + text + "\n";
    output += "Parancs> " + text + "\r\n";
  }
  const RunResult r = Echo(input);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, output + "Parancs> \r\nV\x82ge.\r\n");
}

TEST_P(RunnerTest, ReportsDeathBySignal) {
  const RunResult r = Echo("crash\n");
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(DescribeSignal(r.signal), "SIGSEGV (Segmentation fault)");
}

TEST_P(RunnerTest, KillsAProgramThatDoesNotEnd) {
  const RunResult r = Echo("say before\nhang\n", 300ms);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_EQ(r.output, "Parancs> before\r\nParancs> ");
}

TEST_P(RunnerTest, AHeapLimitStopsTheFirstAllocation) {
  const std::string end = "Parancs> \r\nV\x82ge.\r\n";
  EXPECT_EQ(Echo("alloc 64\n").output, "Parancs> k\x82sz\r\n" + end);
  const RunResult limited = Echo("alloc 64\n", 10s, 1000000);
  EXPECT_EQ(limited.start_error, "");
  EXPECT_EQ(limited.exit_code, 0);
  EXPECT_EQ(limited.output, "Parancs> nincs mem\xa2ria\r\n" + end);
}

// Output past the cap ends the run at once, on standard output and on
// standard error alike; output of exactly the cap is whole.
TEST_P(RunnerTest, CapsTheOutput) {
  const std::string xs(200, 'x'), ys(200, 'y');
  const struct {
    std::string input;
    std::size_t cap;
    bool capped;
    std::string output, errors;
  } cases[] = {
      {"say " + xs + "\nhang\n", 100, true, ("Parancs> " + xs).substr(0, 100),
       ""},
      {"err " + ys + "\nhang\n", 100, true, "Parancs> ", ys.substr(0, 100)},
      {"exit 3\n", 9, false, "Parancs> ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 8));
    RunRequest r;
    r.program = TRANSCRIPT_ECHO;
    r.work_dir = std::filesystem::temp_directory_path().string();
    r.input = c.input;
    r.mode = mode();
    r.contain = GetParam().contain;
    r.output_cap = c.cap;
    const RunResult result = RunProgram(r);
    EXPECT_EQ(result.output_capped, c.capped);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, c.capped ? SIGKILL : 0);
    // A prompt the program writes after its error line may or may not
    // come before it is killed.
    EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
    EXPECT_LE(result.output.size(), c.cap);
    EXPECT_EQ(result.errors, c.errors);
  }
}

TEST(Runner, CtrlDInTheInputEndsItEarlyOnATerminal) {
  const std::string input = "say a\n\x04say b\n";
  EXPECT_EQ(Echo(Mode::kTty, input).output,
            "Parancs> a\r\nParancs> \r\nV\x82ge.\r\n");
  EXPECT_EQ(Echo(Mode::kPipe, input).output,
            "Parancs> a\r\nParancs> ? \x04say b\r\nParancs> \r\nV\x82ge.\r\n");
}

TEST_P(RunnerTest, ReportsAProgramThatCannotStart) {
  RunRequest r;
  r.program = "/nonexistent/program";
  r.work_dir = std::filesystem::temp_directory_path().string();
  r.mode = mode();
  r.contain = GetParam().contain;
  const RunResult result = RunProgram(r);
  EXPECT_EQ(result.start_error,
            "cannot start /nonexistent/program: No such file or directory");
}

// The emulator's words come first, found on the search path, and the
// program's path is the last argument; the program's dialogue and exit code
// come through unchanged.
TEST(Runner, StartsTheProgramThroughAnEmulator) {
  RunRequest r;
  r.program = TRANSCRIPT_ECHO;
  r.emulator = {"sh", "-c", "printf 'launched '; exec \"$1\"", "sh"};
  r.work_dir = std::filesystem::temp_directory_path().string();
  r.input = "say a\nexit 7\n";
  const RunResult result = RunProgram(r);
  EXPECT_EQ(result.start_error, "");
  EXPECT_EQ(result.output, "launched Parancs> a\r\nParancs> ");
  EXPECT_EQ(result.exit_code, 7);
}

TEST(Runner, ReportsAnEmulatorThatCannotStart) {
  RunRequest r;
  r.program = TRANSCRIPT_ECHO;
  r.emulator = {"no-such-emulator-here"};
  r.work_dir = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(RunProgram(r).start_error,
            "cannot start no-such-emulator-here: No such file or directory");
}

}  // namespace
}  // namespace transcript
