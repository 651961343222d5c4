#include "tools/transcript/casefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace transcript {
namespace {

TEST(CaseFile, ReadsACompleteCase) {
  const std::vector<Case> cases = ParseCaseFile(R"(# Két tétel
== case: két tétel
# comments may stand before the sections
run: cplxrec
via: tty pipe

--- file vonat.txt
Győr 12:05
--- file aruk.txt mode 0444
--- stdin
2
alma\s\s

--- stdout
Darab:\s\
Ár: $<A>

--- exit 106
# and between sections without a body
--- after aruk.txt
alma\t3\
--- after-missing régi.txt
== case: second
run: other
--- stdout pipe
--- stdout tty
tty
--- exit 0
)",
                                                "k.tr");
  ASSERT_EQ(cases.size(), 2u);
  const Case& c = cases[0];
  EXPECT_EQ(c.name, "két tétel");
  EXPECT_EQ(c.line, 2);
  EXPECT_EQ(c.program, "cplxrec");
  EXPECT_EQ(c.modes, (std::vector<Mode>{Mode::kPipe, Mode::kTty}));
  ASSERT_EQ(c.files.size(), 2u);
  EXPECT_EQ(c.files[0].name, "vonat.txt");
  EXPECT_EQ(c.files[0].bytes, "Gy\x8br 12:05\r\n");
  EXPECT_EQ(c.files[0].mode, -1);
  EXPECT_EQ(c.files[1].name, "aruk.txt");
  EXPECT_EQ(c.files[1].bytes, "");
  EXPECT_EQ(c.files[1].mode, 0444);
  EXPECT_EQ(c.input, "2\nalma  \n");
  const Pattern output = {{Segment::Kind::kBytes, "Darab: \xb5r: "},
                          {Segment::Kind::kAddress, "A"},
                          {Segment::Kind::kBytes, "\r\n"}};
  EXPECT_EQ(c.ExpectedOutput(Mode::kPipe), output);
  EXPECT_EQ(c.ExpectedOutput(Mode::kTty), output);
  EXPECT_EQ(c.exit_code, 106);
  ASSERT_EQ(c.after.size(), 1u);
  EXPECT_EQ(c.after[0].name, "aruk.txt");
  EXPECT_EQ(c.after[0].bytes, "alma\t3");
  EXPECT_EQ(c.after_missing, std::vector<std::string>{"r\x82gi.txt"});

  const Case& d = cases[1];
  EXPECT_EQ(d.modes, (std::vector<Mode>{Mode::kPipe, Mode::kTty}));
  EXPECT_EQ(d.ExpectedOutput(Mode::kPipe), Pattern{});
  EXPECT_EQ(PatternBytes(d.ExpectedOutput(Mode::kTty)), "tty\r\n");
  EXPECT_EQ(d.input, "");
}

TEST(CaseFile, BlankLinesAtTheEndOfABodySeparateSections) {
  const std::vector<Case> cases = ParseCaseFile(
      "== case: blanks\nrun: p\nvia: pipe\n"
      "--- stdin\n\na\n\nb\n\n\n"
      "--- stdout\n\\e\n\n"
      "--- exit 0\n",
      "b.tr");
  // Empty lines inside and at the start of a body are part of it.
  EXPECT_EQ(cases[0].input, "\na\n\nb\n");
  // "\e" keeps a final empty line.
  EXPECT_EQ(PatternBytes(cases[0].ExpectedOutput(Mode::kPipe)), "\r\n");
}

TEST(CaseFile, ALastLineWithoutLineEndStillEndsALine) {
  const std::vector<Case> cases = ParseCaseFile(
      "== case: x\nrun: p\n--- stdout\nlast\n--- exit 0\n--- after f\nend",
      "e.tr");
  EXPECT_EQ(PatternBytes(cases[0].ExpectedOutput(Mode::kTty)), "last\r\n");
  EXPECT_EQ(cases[0].after[0].bytes, "end\r\n");
}

TEST(CaseFile, ReadsAHeapLimit) {
  const std::vector<Case> cases = ParseCaseFile(
      "== case: limited\nrun: p\nlimit:  heap  1000000\n"
      "--- stdout\n--- exit 203\n"
      "== case: free\nrun: p\n--- stdout\n--- exit 0\n",
      "l.tr");
  EXPECT_EQ(cases[0].heap_limit, 1000000u);
  EXPECT_EQ(cases[1].heap_limit, 0u);
}

TEST(CaseFile, ReadsTitlesIdsAndTiedMarks) {
  const std::vector<Case> cases = ParseCaseFile(
      "== case: A limited heap\ntitle-hu:  Korlátozott halom \nrun: p\n"
      "tied: sets this runtime's heap limit\nlimit: heap 1000\n"
      "not-possible: windows  no such bits\n"
      "not-possible: superuser bits bind no superuser\n"
      "--- stdout\n--- exit 203\n"
      "== case: free\nrun: p\n--- stdout\n--- exit 0\n",
      "t.tr");
  EXPECT_EQ(cases[0].id, "a-limited-heap");
  EXPECT_EQ(cases[0].title_hu, "Korlátozott halom");
  EXPECT_EQ(cases[0].tied_reason, "sets this runtime's heap limit");
  EXPECT_EQ(cases[1].id, "free");
  EXPECT_EQ(cases[1].title_hu, "");
  EXPECT_EQ(cases[1].tied_reason, "");
  ASSERT_NE(cases[0].NotPossibleUnder("windows"), nullptr);
  EXPECT_EQ(*cases[0].NotPossibleUnder("windows"), "no such bits");
  ASSERT_NE(cases[0].NotPossibleUnder("superuser"), nullptr);
  EXPECT_EQ(*cases[0].NotPossibleUnder("superuser"), "bits bind no superuser");
  EXPECT_EQ(cases[1].NotPossibleUnder("windows"), nullptr);
}

TEST(CaseId, KeepsLowerCaseAsciiWordsJoinedByHyphens) {
  const std::pair<std::string, std::string> cases[] = {
      {"the example of the exercise", "the-example-of-the-exercise"},
      {"Ctrl+Z ends the file; hdd.TXT, too!", "ctrlz-ends-the-file-hddtxt-too"},
      {"counts outside 1..30: 2 or 31", "counts-outside-130-2-or-31"},
      {"a six-character area -10", "a-six-character-area-10"},
      {"two  blanks\tand - a dash", "two-blanks-and-a-dash"},
      {"  leading and trailing  ", "leading-and-trailing"},
      {"két tétel, Győr", "kt-ttel-gyr"},
      {"a ÉÁ word", "a-word"},
      {"the array's bounds", "the-arrays-bounds"},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(CaseId(name), id) << name;
}

TEST(CaseFile, RunsOnlyTheGivenModes) {
  const std::vector<Case> cases = ParseCaseFile(
      "== case: x\nrun: p\nvia: tty\n--- stdout tty\nt\n--- exit 0\n", "m.tr");
  EXPECT_EQ(cases[0].modes, std::vector<Mode>{Mode::kTty});
}

struct BadFile {
  std::string text;
  int line;
  std::string message_part;
};

TEST(CaseFile, RejectsMalformedFilesWithTheirLine) {
  const std::string head = "== case: x\nrun: p\n";  // lines 1 and 2
  const std::string tail = "--- stdout\n--- exit 0\n";
  const BadFile cases[] = {
      {"run: p\n", 1, "expected '== case: NAME'"},
      {"--- stdout\n", 1, "section outside a case"},
      {"== test: x\n", 1, "expected '== case: NAME'"},
      {"== case:\n", 1, "no name"},
      {head + tail + "== case: x\nrun: q\n" + tail, 5, "already on line 1"},
      {"== case: x\n" + tail, 1, "no 'run:' line"},
      {head + "--- stdout\n", 1, "no '--- exit N'"},
      {head + "--- exit 0\n", 1, "no expected stdout for pipe mode"},
      {head + "--- stdout pipe\n--- exit 0\n", 1, "no expected stdout for tty"},
      {head + "via: pipe\n--- stdout tty\n--- exit 0\n", 4,
       "does not run via tty"},
      {head + "--- stdout\n--- stdout tty\n--- exit 0\n", 4, "already given"},
      {head + "--- stdout pipe\n--- stdout\n--- exit 0\n", 4, "already given"},
      {head + "--- stdout both\n", 3, "'pipe' or 'tty'"},
      {head + "run: q\n", 3, "second 'run:'"},
      {head + "via: pipe serial\n", 3, "unknown mode 'serial'"},
      {head + "via: tty tty\n", 3, "given twice"},
      {head + "via:\n", 3, "needs 'pipe', 'tty'"},
      {head + "args: -v\n", 3, "unexpected line"},
      {head + tail + "== case: X!\nrun: q\n" + tail, 5,
       "case id 'x' (of 'x') is already on line 1"},
      {"== case: ÉÁ?\n", 1, "no ASCII letter or digit"},
      {head + "title-hu: egy\ntitle-hu: kettő\n", 4, "second 'title-hu:'"},
      {head + "title-hu:\n", 3, "'title-hu:' needs a text"},
      {head + "tied: a\ntied: b\n", 4, "second 'tied:'"},
      {head + "tied:  \n", 3, "'tied:' needs a text"},
      {head + "not-possible: linux why\n", 3, "takes a condition"},
      {head + "not-possible:\n", 3, "takes a condition"},
      {head + "not-possible: windows\n", 3, "needs a reason"},
      {head + "not-possible: windows a\nnot-possible: windows b\n", 4,
       "second 'not-possible: windows'"},
      {head + "limit: heap 1\nlimit: heap 2\n", 4, "second 'limit:'"},
      {head + "limit: stack 1000\n", 3, "'heap' and a number of bytes"},
      {head + "limit: heap\n", 3, "'heap' and a number of bytes"},
      {head + "limit: heap 1 MB\n", 3, "'heap' and a number of bytes"},
      {head + "limit: heap 1e6\n", 3, "from 1 to"},
      {head + "limit: heap 0\n", 3, "from 1 to"},
      {head + "limit: heap 1000000000000\n", 3, "from 1 to"},
      {head + "--- stdin\n--- stdin\n", 4, "second '--- stdin'"},
      {head + "--- exit\n", 3, "from 0 to 255"},
      {head + "--- exit 256\n", 3, "from 0 to 255"},
      {head + "--- exit -1\n", 3, "from 0 to 255"},
      {head + "--- exit 0\n--- exit 0\n", 4, "second '--- exit'"},
      {head + "--- exit 0\n5\n", 4, "takes no body"},
      {head + "--- stderr\n", 3, "unknown section '--- stderr'"},
      {head + "--- file\n", 3, "needs a file name"},
      {head + "--- file ../x\n", 3, "not a plain file name"},
      {head + "--- file a\n--- file a\n", 4, "already given"},
      {head + "--- file a mode 0999\n", 3, "octal permission bits"},
      {head + "--- after a\n--- after-missing a\n", 4, "already checked"},
      {head + "--- file €.txt\n", 3, "outside code page 852"},
      {head + "--- stdout\nok\nbad \n--- exit 0\n", 5, "raw space"},
      {head + "--- stdin\n\\q\n", 4, "unknown escape"},
      {head + "--- stdout\n$<A\n", 4, "malformed address"},
      {head + "--- stdout\r\n", 3, "carriage return"},
      {head + "--- stdout\n\xff\n", 4, "malformed UTF-8"},
      {"# nothing here\n\n", 0, "no cases"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseCaseFile(c.text, "f.tr");
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const CaseFileError& e) {
      const std::string where =
          c.line > 0 ? "f.tr:" + std::to_string(c.line) + ": " : "f.tr: ";
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(where))
          << "expected at " << where << "\nmessage: " << message;
      EXPECT_NE(message.find(c.message_part), std::string::npos)
          << "message: " << message;
    }
  }
}

// The course's own transcripts, as students and the course's web page see
// them: every case has a Hungarian title, and every case that sets a heap
// limit, which only this runtime's heap answers as the case expects, is
// marked as tied to this implementation; every case that gives a file
// permission bits, which do not bind the superuser, says so.
TEST(CourseTranscripts, HaveHungarianTitlesAndMarkTiedCases) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const char* dir : {"feladatok", "gyakorlo_feladatok"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(KURZUS_SOURCE_DIR) / dir)) {
      if (entry.path().extension() != ".tr") continue;
      ++files;
      const std::string path = entry.path().string();
      for (const Case& c : LoadCaseFile(path)) {
        const std::string where = path + ":" + std::to_string(c.line) + ": ";
        EXPECT_NE(c.title_hu, "") << where << "no 'title-hu:' line";
        if (c.heap_limit > 0) {
          EXPECT_NE(c.tied_reason, "") << where << "a heap limit, not 'tied:'";
        }
        const bool has_modes = std::ranges::any_of(
            c.files, [](const FileBody& f) { return f.mode >= 0; });
        EXPECT_EQ(has_modes, c.NotPossibleUnder("superuser") != nullptr)
            << where << "permission bits and 'not-possible: superuser'";
      }
    }
  }
  EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace transcript
