#include "tools/transcript/check.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace transcript {
namespace {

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
         r.timed_out = true;
         r.signal = SIGKILL;
       }),
       "    timed out;"},
      {run([](RunResult& r) {
         r.start_error = "cannot start /x/p: No such file or directory";
       }),
       "    cannot start /x/p"},
      {run([](RunResult& r) {
         r.errors = "boom\n";
         r.exit_code = 1;
       }),
       "    stderr:\n      | boom\\n\\\n"},
  };
  const std::vector<FileState> files = {{"aruk.txt", true, "alma\n"},
                                        {"ki.txt", false, ""},
                                        {"r\x82gi.txt", true, ""}};
  for (const auto& k : cases) {
    const Verdict v = Judge(c, Mode::kPipe, k.result, files);
    EXPECT_FALSE(v.passed);
    EXPECT_TRUE(Has(v.details, k.part)) << v.details;
    if (!k.result.start_error.empty()) continue;
    EXPECT_TRUE(Has(v.details, "    file aruk.txt differs:\n"));
    EXPECT_TRUE(Has(v.details, "    file ki.txt is missing\n"));
    EXPECT_TRUE(Has(v.details, "    file régi.txt exists, but should not\n"));
  }
}

TEST(Judge, NamesAReportWithAFrameLineTooFewOrTooMany) {
  const Case c = OneCase(
      "--- stdout\nRuntime error 106 at $<A>\n  $<A>\n  $<LOOP>\n"
      "  $<B>\n  $<START>\n\\e\n--- exit 106\n");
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
  EXPECT_EQ(ReportAddressLines("Eredmeny: Runtime error 200 at $00401000\r\n"
                               "  $00401000\r\n  $00402000  MainBlock,  line 3"
                               " of p.cpp\r\n\r\nRuntime error 5 at $1\r\n"),
            2);
  EXPECT_EQ(ReportAddressLines("Runtime error 2 at $00401000\r\n"), 0);
}

}  // namespace
}  // namespace transcript
