#include "tools/transcript/export.h"

#include <gtest/gtest.h>

#include <string>

namespace transcript {
namespace {

using nlohmann::json;

const char* const kCaseFile = R"(== case: Two items, one file!
title-hu: két tétel, egy fájl
run: aruk
--- file régi.txt
Győr\t1\
--- stdin
2
alma
--- stdout
Ár: $<A> \x24<B>\s
  $<A>
végén nincs sorvég\
--- exit 3
--- after aruk.txt
   5 alma
--- after-missing régi.txt
== case: tied to this runtime
title-hu: kötött
tied: sets this runtime's heap limit
not-possible: windows no heap limit there
run: calc
via: tty
limit: heap 1000
--- stdout
x
--- exit 203
)";

TEST(ExportCases, GivesEveryPartOfACase) {
  const json cases = ExportCases(ParseCaseFile(kCaseFile, "k.tr"));
  ASSERT_EQ(cases.size(), 2u);
  const json& c = cases[0];
  EXPECT_EQ(c["id"], "two-items-one-file");
  EXPECT_EQ(c["name"], "Two items, one file!");
  EXPECT_EQ(c["titleHu"], "két tétel, egy fájl");
  EXPECT_EQ(c["tied"], "");
  EXPECT_EQ(c["notPossible"], json::array());
  EXPECT_EQ(c["modes"], json({"pipe", "tty"}));
  EXPECT_EQ(c["heapLimit"], 0);
  EXPECT_EQ(c["input"], "2\nalma\n");
  EXPECT_EQ(c["files"],
            json::parse(
                R"([{"name": "régi.txt", "text": "Győr\t1", "mode": null}])"));
  const json lines = {"Ár: $<A> \\x24<B>\\s", "  $<A>", "végén nincs sorvég\\"};
  EXPECT_EQ(c["output"], json({{"pipe", lines}, {"tty", lines}}));
  EXPECT_EQ(c["exitCode"], 3);
  EXPECT_EQ(c["after"],
            json::parse(R"([{"name": "aruk.txt", "lines": ["   5 alma"]}])"));
  EXPECT_EQ(c["afterMissing"], json({"régi.txt"}));

  const json& tied = cases[1];
  EXPECT_EQ(tied["tied"], "sets this runtime's heap limit");
  EXPECT_EQ(
      tied["notPossible"],
      json::parse(
          R"([{"condition": "windows", "reason": "no heap limit there"}])"));
  EXPECT_EQ(tied["modes"], json({"tty"}));
  EXPECT_EQ(tied["heapLimit"], 1000);
  EXPECT_EQ(tied["output"], json({{"tty", {"x"}}}));
}

// The page's matcher reads the exported lines back: they must stand for
// exactly the pattern of the case, addresses, escapes and a missing final
// line end included.
TEST(ExportCases, OutputLinesReadBackAsTheCasePattern) {
  const std::vector<Case> cases = ParseCaseFile(kCaseFile, "k.tr");
  const json exported = ExportCases(cases);
  const auto lines =
      exported[0]["output"]["pipe"].get<std::vector<std::string>>();
  EXPECT_EQ(ParseOutputBody(lines), cases[0].ExpectedOutput(Mode::kPipe));
  const auto after =
      exported[0]["after"][0]["lines"].get<std::vector<std::string>>();
  EXPECT_EQ(PatternBytes(ParseOutputBody(after)), cases[0].after[0].bytes);
}

// Bytes that are not UTF-8 (code page 852 letters, raw bytes) come out as
// the characters they stand for, so that the JSON is valid text.
TEST(ExportCases, InputAndFilesAreTheirCodePage852Characters) {
  const json cases =
      ExportCases(ParseCaseFile("== case: raw\nrun: x\n--- file a.dat mode "
                                "0444\n\\x00\\xff\\xa0\\\n--- stdin\n"
                                "\\x82\n--- stdout\n--- exit 0\n",
                                "r.tr"));
  EXPECT_EQ(cases[0]["files"][0]["mode"], 0444);
  EXPECT_EQ(cases[0]["files"][0]["text"], std::string("\0\u00a0\u00e1", 5));
  EXPECT_EQ(cases[0]["input"], "\u00e9\n");
  EXPECT_NO_THROW((void)cases.dump());
}

}  // namespace
}  // namespace transcript
