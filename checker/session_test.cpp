/*
 * Checks JudgeRun against one parsed case. That case expects a report of run-time error 106 with
 * placeholder addresses, exit code 106, data.txt holding "x", and no tmp.txt. Each table row
 * builds an Outcome by hand, with no program started, and states whether the judged run should
 * pass.
 */
#include "checker/session.h"

#include <gtest/gtest.h>

namespace checker {
namespace {

using transcript::Mode;

// One case that expects a report of run-time error 106 and a data file.
const std::vector<transcript::Case>& Cases() {
  // The cases are built once and kept static, so the Case pointer stored in each CaseResult stays
  // valid after the call.
  static const std::vector<transcript::Case> cases = transcript::ParseCaseFile(
      "== case: a bad number\n"
      "run: p\n"
      "--- stdout\n"
      "Szám: Runtime error 106 at $<A>\n"
      "  $<A>  MainBlock,  line 9 of p.cpp\n"
      "  $<START>\n"
      "\\e\n"
      "--- exit 106\n"
      "--- after data.txt\n"
      "x\n"
      "--- after-missing tmp.txt\n",
      "p.tr");
  return cases;
}

// `what` names the row in failure messages. The data and tmp fields give the two files as the run
// left them.
struct Row {
  const char* what;
  std::string output;
  int exit_code;
  bool data_exists;
  std::string data;
  bool tmp_exists;
  bool timed_out;
  bool passes;
};

TEST(JudgeRun, ComparesExitOutputByReportNumberAndFiles) {
  // The first three rows change only addresses and caller lines after this report line and must
  // still pass, since the report is matched by its number.
  const std::string report = "Sz\xa0m: Runtime error 106 at $0040ABCD\r\n";
  const Row rows[] = {
      {"the same report",
       report + "  $0040ABCD  MainBlock\r\n  $00401000\r\n\r\n", 106, true,
       "x\r\n", false, false, true},
      {"other addresses and callers", report + "  $00412345\r\n\r\n", 106, true,
       "x\r\n", false, false, true},
      {"no caller lines", report + "\r\n", 106, true, "x\r\n", false, false,
       true},
      {"another error number",
       "Sz\xa0m: Runtime error 105 at $0040ABCD\r\n\r\n", 105, true, "x\r\n",
       false, false, false},
      {"the right report, exit code 0", report + "\r\n", 0, true, "x\r\n",
       false, false, false},
      {"a data file with LF", report + "\r\n", 106, true, "x\n", false, false,
       false},
      {"no data file", report + "\r\n", 106, false, "", false, false, false},
      {"a file that must not be left", report + "\r\n", 106, true, "x\r\n",
       true, false, false},
      {"stopped at the time limit", report + "\r\n", 106, true, "x\r\n", false,
       true, false},
  };
  const transcript::Case& c = Cases()[0];
  for (const Row& row : rows) {
    transcript::Outcome o;
    o.result.output = row.output;
    o.result.exit_code = row.exit_code;
    o.result.timed_out = row.timed_out;
    o.files = {{"data.txt", row.data_exists, row.data},
               {"tmp.txt", row.tmp_exists, ""}};
    // The default timeout is enough here because only the status is checked, never the message
    // text.
    const CaseResult r = JudgeRun(c, Mode::kPipe, o);
    EXPECT_EQ(r.status == Status::kPass, row.passes) << row.what;
  }
}

}  // namespace
}  // namespace checker
