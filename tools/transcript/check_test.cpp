/*
 * Tests Judge against hand-built run results, ReportAddressLines on sample output, and RunCase's
 * retry. The retry tests use a shell script as the target's emulator; it refuses a chosen number
 * of starts and records each start in a file. Cases are built from case-file text through
 * ParseCaseFile.
 */
#include "tools/transcript/check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace transcript {
namespace {

// Every case is named c and runs program p; at(0) throws when the text yields no case.
Case OneCase(const std::string& sections) {
  return ParseCaseFile("== case: c\nrun: p\n" + sections, "c.tr").at(0);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Judge, PassesAMatchingRun) {
  const Case c = OneCase(
      "--- stdout\nÁr: 5\n--- exit 3\n--- after f.txt\nx\n--- after-missing "
      "g\n");
  RunResult r;
  // The case's "Á" and "\n" line end match this single byte and "\r\n", so expected text is
  // compared after conversion to the program's bytes and line ends. Likewise, the file bytes
  // "x\r\n" match the case's "x\n".
  r.output = "\xb5r: 5\r\n";
  r.exit_code = 3;
  r.errors = "not shown when passing";
  const Verdict v =
      Judge(c, Mode::kTty, r, {{"f.txt", true, "x\r\n"}, {"g", false, ""}});
  EXPECT_TRUE(v.passed);
  EXPECT_EQ(v.details, "");
}

TEST(Judge, MarksTheFirstDifferenceInBoth) {
  const Case c = OneCase("--- stdout\nEgy\nKét: 12\nHárom\n--- exit 0\n");
  RunResult r;
  r.output = "Egy\r\nK\x82t: 13\r\nH\xa0rom\r\n";
  r.exit_code = 0;
  const Verdict v = Judge(c, Mode::kPipe, r, {});
  EXPECT_FALSE(v.passed);
  EXPECT_EQ(v.details,
            "    stdout differs:\n"
            "      the bytes differ, at offset 11:\n"
            "      expected, line 2 column 7:\n"
            "             1 | Egy\n"
            "        >    2 | Két: 12\n"
            "               |       ^\n"
            "             3 | Három\n"
            "      actual, line 2 column 7:\n"
            "             1 | Egy\n"
            "        >    2 | Két: 13\n"
            "               |       ^\n"
            "             3 | Három\n");
}

TEST(Judge, ShowsAnOutputThatStopsShortAtItsEnd) {
  const Case c = OneCase("--- stdout\na\nb\n--- exit 0\n");
  RunResult r;
  r.output = "a\r\n";
  r.exit_code = 0;
  const Verdict v = Judge(c, Mode::kPipe, r, {});
  EXPECT_TRUE(Has(v.details, "the actual bytes end early, at offset 3"));
  EXPECT_TRUE(Has(v.details, "      >    2 | b\n"));
  EXPECT_TRUE(Has(v.details, "      >    2 | \n               | ^\n"));
}

TEST(Judge, ReportsEveryKindOfFailure) {
  const Case c = OneCase(
      "--- stdout\n\\\n--- exit 106\n--- after aruk.txt\nalma\n"
      "--- after ki.txt\nx\n--- after-missing régi.txt\n");
  // Starts each result from a default RunResult and applies one change to it.
  auto run = [](auto change) {
    RunResult r;
    change(r);
    return r;
  };
  const struct {
    RunResult result;
    std::string part;
  } cases[] = {
      {run([](RunResult& r) { r.exit_code = 0; }),
       "    exit code 0, expected 106\n"},
      {run([](RunResult& r) { r.signal = SIGSEGV; }),
       "killed by signal SIGSEGV (Segmentation fault)"},
      {run([](RunResult& r) {
         // The signal is set too, but Judge reports only the timeout.
         r.timed_out = true;
         r.signal = SIGKILL;
       }),
       "    timed out;"},
      {run([](RunResult& r) {
         // A start error ends judging early, so this entry checks only its own message, as the
         // continue below shows.
         r.start_error = "cannot start /x/p: No such file or directory";
       }),
       "    cannot start /x/p"},
      {run([](RunResult& r) {
         r.errors = "boom\n";
         r.exit_code = 1;
       }),
       "    stderr:\n      | boom\\n\\\n"},
  };
  // aruk.txt lacks the "\r" that the case's "alma" line gets, ki.txt is absent, and the
  // after-missing file exists; its one-byte \x82 name is shown as "régi.txt".
  const std::vector<FileState> files = {{"aruk.txt", true, "alma\n"},
                                        {"ki.txt", false, ""},
                                        {"r\x82gi.txt", true, ""}};
  for (const auto& k : cases) {
    const Verdict v = Judge(c, Mode::kPipe, k.result, files);
    EXPECT_FALSE(v.passed);
    EXPECT_TRUE(Has(v.details, k.part)) << v.details;
    if (!k.result.start_error.empty()) continue;
    // Every failure other than a start error comes with the same three file findings.
    EXPECT_TRUE(Has(v.details, "    file aruk.txt differs:\n"));
    EXPECT_TRUE(Has(v.details, "    file ki.txt is missing\n"));
    EXPECT_TRUE(Has(v.details, "    file régi.txt exists, but should not\n"));
  }
}

TEST(Judge, NamesAReportWithAFrameLineTooFewOrTooMany) {
  const Case c = OneCase(
      "--- stdout\nRuntime error 106 at $<A>\n  $<A>\n  $<LOOP>\n"
      "  $<B>\n  $<START>\n\\e\n--- exit 106\n");
  // The transcript's report has four address lines after the report line, all labels, with <A>
  // used twice. In the third entry, <A> is bound to $00401000 by the first line, so $00409000
  // differs in bytes while the count stays 4.
  const struct {
    std::string output;
    std::string message;  // empty when no count message is due
  } cases[] = {
      {"Runtime error 106 at $00401000\r\n  $00401000\r\n  $00402000\r\n"
       "  $00403000\r\n\r\n",
       "    the run-time error report has 3 address lines, the transcript "
       "expects 4\n"},
      {"Runtime error 106 at $00401000\r\n  $00401000\r\n  $00402000\r\n"
       "  $00403000\r\n  $00404000\r\n  $00405000\r\n\r\n",
       "report has 5 address lines, the transcript expects 4"},
      // Right count, wrong address: only the difference is shown.
      {"Runtime error 106 at $00401000\r\n  $00409000\r\n  $00402000\r\n"
       "  $00403000\r\n  $00404000\r\n\r\n",
       ""},
  };
  for (const auto& k : cases) {
    RunResult r;
    r.output = k.output;
    r.exit_code = 106;
    const Verdict v = Judge(c, Mode::kPipe, r, {});
    EXPECT_FALSE(v.passed);
    if (k.message.empty())
      EXPECT_FALSE(Has(v.details, "address lines")) << v.details;
    else
      EXPECT_TRUE(Has(v.details, k.message)) << v.details;
  }
}

TEST(ReportAddressLines, CountsTheLinesOfTheFirstReport) {
  EXPECT_EQ(ReportAddressLines("no report\r\n"), -1);
  // A report may start mid-line. The "MainBlock" line counts because only its "  $" start is
  // checked, and the blank line ends the count, so the second report is ignored.
  EXPECT_EQ(ReportAddressLines("Eredmeny: Runtime error 200 at $00401000\r\n"
                               "  $00401000\r\n  $00402000  MainBlock,  line 3"
                               " of p.cpp\r\n\r\nRuntime error 5 at $1\r\n"),
            2);
  // A report line with no frame line after it counts 0, not -1.
  EXPECT_EQ(ReportAddressLines("Runtime error 2 at $00401000\r\n"), 0);
}

// Runs a case of transcript_echo under a stand-in emulator that ends the
// first `refusals` starts with exit code 1 and no output, as Wine now and
// then does, and starts the program after that; counts the starts.
class RetryTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir =
        (std::filesystem::temp_directory_path() / "retry.XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the buffer comes from dir.data().
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    // RunCase builds bin_dir / program + suffix, so for program transcript_echo this points back
    // at TRANSCRIPT_ECHO's path.
    const std::filesystem::path echo = TRANSCRIPT_ECHO;
    target_.bin_dir = echo.parent_path().string();
    target_.suffix = echo.extension().string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Verdict Run(const std::string& sections, int refusals) {
    const std::string starts = (dir_ / "starts").string();
    // The script appends one line to the starts file per start. Until that file has more than
    // refusals lines, it exits 1 with no output; after that it execs "$1", the program's path
    // ("sh" fills $0). With refusals 1, the first start makes 1 line and is refused, and the
    // second makes 2 and runs.
    target_.emulator = {"sh", "-c",
                        "echo >>'" + starts + "'; [ $(wc -l <'" + starts +
                            "') -gt " + std::to_string(refusals) +
                            " ] || exit 1; exec \"$1\"",
                        "sh"};
    const Case c = ParseCaseFile(
        "== case: c\nrun: transcript_echo\nvia: pipe\n" + sections, "c.tr")[0];
    return RunCase(c, Mode::kPipe, target_, std::chrono::seconds(10));
  }

  // Each start of the script added one line, so the line count is the number of starts.
  int Starts() const {
    std::ifstream in(dir_ / "starts");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

  std::filesystem::path dir_;
  Target target_;
};

TEST_F(RetryTest, RunsOnceMoreOnlyARunTheEmulatorDidNotStart) {
  const std::string ends_well = "--- stdout\nParancs> \\e\nVége.\n--- exit 0\n";
  // With refusals 9, both starts are refused, which shows the retry is made only once. The last
  // entry starts at once (refusals 0) and writes output, so LooksUnstarted stays false whatever
  // its exit code.
  const struct {
    std::string sections;
    int refusals;
    bool passed;
    int starts;
  } cases[] = {
      // Started the second time: the case passes, and says it was retried.
      {ends_well, 1, true, 2},
      // Never started: the second run counts, and the case fails.
      {ends_well, 9, false, 2},
      // Exit code 1 without output is what the case expects: no retry.
      {"--- stdout\n\\\n--- exit 1\n", 1, true, 1},
      // A program that fails after writing something is not retried.
      {"--- stdin\nexit 1\n--- stdout\nParancs> \\\n--- exit 0\n", 0, false, 1},
  };
  for (const auto& k : cases) {
    // The start count must begin at zero for each entry.
    std::filesystem::remove(dir_ / "starts");
    const Verdict v = Run(k.sections, k.refusals);
    EXPECT_EQ(v.passed, k.passed) << k.sections << v.details;
    EXPECT_EQ(Starts(), k.starts) << k.sections;
    // The retry note must appear exactly when the script was started twice.
    EXPECT_EQ(Has(v.retried, "retried: the emulator did not start the program"),
              k.starts == 2)
        << v.retried;
  }
}

}  // namespace
}  // namespace transcript
