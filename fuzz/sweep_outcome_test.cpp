/*
 * Checks the outcome rules on hand-built results: normal ends and reported errors pass, each kind
 * of bad end fails, and IsKnownExitCode is probed at the edges of its ranges.
 */
#include "fuzz/sweep_outcome.h"

#include <gtest/gtest.h>

#include <csignal>

namespace sweep {
namespace {

// Only the exit code and the output are set; the other fields keep RunResult's defaults.
transcript::RunResult Ended(int code, std::string output) {
  transcript::RunResult result;
  result.exit_code = code;
  result.output = std::move(output);
  return result;
}

// A well-formed report of code 106. Its first backtrace line repeats the error address and carries
// text, and its second has an address only.
const char kReport[] =
    "Runtime error 106 at $0040A1B2\r\n"
    "  $0040A1B2  MainBlock,  line 51 of aru/aruk.cpp\r\n"
    "  $00401000\r\n"
    "\r\n";

TEST(CheckEnd, AcceptsNormalEndsAndReportedErrors) {
  EXPECT_EQ(CheckEnd(Ended(0, "Menü: \r\n")), "");
  EXPECT_EQ(CheckEnd(Ended(106, std::string("Az áruk száma: ") + kReport)), "");
  EXPECT_EQ(CheckEnd(Ended(1, " állomány nem érhető el!\r\n")), "");
}

TEST(CheckEnd, RefusesWhatNoRunMayShow) {
  transcript::RunResult hang = Ended(-1, "");
  hang.timed_out = true;
  transcript::RunResult killed = Ended(-1, "");
  killed.signal = SIGSEGV;
  transcript::RunResult noisy = Ended(0, "");
  noisy.errors = "==1==ERROR: AddressSanitizer: heap-buffer-overflow";
  // Each case breaks one rule: a hang, a signal, output on standard error, the unknown codes 255
  // and 7, a code without its report, a report of 106 under code 201, and a report with exit code
  // 0.
  const transcript::RunResult cases[] = {
      hang,
      killed,
      noisy,
      Ended(255, ""),  // no such run-time error
      Ended(7, ""),
      Ended(201, "no report\r\n"),  // a code without its report
      Ended(201, kReport),          // a report of another code
      Ended(0, kReport),            // a report, yet exit code 0
  };
  for (const transcript::RunResult& result : cases) {
    EXPECT_NE(CheckEnd(result), "") << result.exit_code;
  }
}

TEST(CheckReport, WantsTheWholeReportAtTheEnd) {
  EXPECT_EQ(CheckReport(kReport, 106), "");
  const char* const bad[] = {
      "Runtime error 106 at $0040A1B2\r\n  $0040A1B2\r\n",      // no empty line
      "Runtime error 106 at $0040A1B2\r\n  $0040A1B3\r\n\r\n",  // other address
      "Runtime error 106 at $0040a1b2\r\n  $0040a1b2\r\n\r\n",  // lower case
      "Runtime error 106 at $0040A1B2\r\n\r\n",                 // no backtrace
      "Runtime error 106 at $0040A1B2\r\n  $0040A1B2\r\n\r\nx",  // text after
      "Runtime error 106 at $0040A1B2\n  $0040A1B2\n\n",         // LF only
  };
  for (const char* output : bad)
    EXPECT_NE(CheckReport(output, 106), "") << output;
}

// The values sit at the edges of the ranges: 100, 106, 150, 162, 200 and 218 are in, and their
// neighbours 99, 107, 149, 163, 199 and 219 are out.
TEST(IsKnownExitCode, CoversTheRuntimesCodes) {
  for (int code : {0, 1, 2, 5, 6, 87, 100, 106, 150, 162, 200, 207, 216, 218})
    EXPECT_TRUE(IsKnownExitCode(code)) << code;
  for (int code : {7, 99, 107, 149, 163, 199, 219, 255, -1})
    EXPECT_FALSE(IsKnownExitCode(code)) << code;
}

}  // namespace
}  // namespace sweep
