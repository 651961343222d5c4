/*
 * Tests that report addresses become labels while other text stays literal, and that RecordCase
 * writes its sections or a not-run comment.
 */
#include "tools/transcript/record.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/transcript/matcher.h"

namespace transcript {
namespace {

std::string Lines(const Pattern& p) {
  std::string text;
  for (const std::string& line : Render(p).lines) text += line + "\n";
  return text;
}

TEST(LabelReportAddresses, LabelsOnlyTheAddressesOfReports) {
  const std::string output =
      "\xb5r: $00401000 stays\r\n"
      "Eredmeny: Runtime error 200 at $00401234\r\n"
      "  $00401234  MainBlock,  line 7 of p.cpp\r\n"
      "  $004015AA\r\n"
      "  $00401234\r\n"
      "\r\n"
      "  $00409999 after the report\r\n";
  const Pattern p = LabelReportAddresses(output);
  EXPECT_EQ(Lines(p),
            "Ár: $00401000 stays\n"
            "Eredmeny: Runtime error 200 at $<A>\n"
            "  $<A>  MainBlock,  line 7 of p.cpp\n"
            "  $<B>\n"
            "  $<A>\n"
            "\n"
            "  $00409999 after the report\n");
  // The labelled pattern must still match the output it came from.
  EXPECT_TRUE(Match(p, output).ok);
}

TEST(RecordCase, WritesTheSectionsAsTheyCameOut) {
  const Case c =
      ParseCaseFile(
          "== case: c\nrun: p\n--- stdout\n--- exit 0\n--- after f.txt\nx\n"
          "--- after-missing g\n",
          "c.tr")
          .at(0);
  Outcome pipe;
  pipe.result.output = "Runtime error 106 at $00401000\r\n  $00401000\r\n\r\n";
  pipe.result.exit_code = 106;
  pipe.files = {{"f.txt", true, "1 2\r\n"}, {"g", false, ""}};
  Outcome tty = pipe;
  // With identical output in both modes there is one unnamed stdout section. The exit code and
  // files come from the pipe run.
  EXPECT_EQ(RecordCase(c, {{Mode::kPipe, pipe}, {Mode::kTty, tty}}),
            "== case: c\n"
            "--- stdout\n"
            "Runtime error 106 at $<A>\n"
            "  $<A>\n"
            "\\e\n"
            "--- exit 106\n"
            "--- after f.txt\n"
            "1 2\n"
            "--- after-missing g\n");
  // Different output gives one section per mode. The first section starts at offset 11, right
  // after "== case: c\n".
  tty.result.output = "x\\";
  EXPECT_EQ(RecordCase(c, {{Mode::kPipe, pipe}, {Mode::kTty, tty}})
                .find("--- stdout pipe\n"),
            11u);
  tty.result.start_error = "cannot start /x/p";
  // A start error in any run leaves only the header and the comment.
  EXPECT_EQ(RecordCase(c, {{Mode::kPipe, pipe}, {Mode::kTty, tty}}),
            "== case: c\n# not run [tty]: cannot start /x/p\n");
}

}  // namespace
}  // namespace transcript
