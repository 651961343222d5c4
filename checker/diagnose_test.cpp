/*
 * Table tests for Diagnose and Describe. Each row builds an Expectation and an Observed, calls
 * Diagnose, and compares the whole Diagnosis with the defaulted ==, so every field a row leaves
 * out must keep its default. Output turns UTF-8 body lines into a Pattern. CheckOutput varies only
 * the output: exit codes stay 0 and there are no data files, so the run and file stages find
 * nothing. The groups follow the order in which causes are looked for, and the last group checks
 * the sentences Describe builds.
 */
#include "checker/diagnose.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

namespace checker {

// Gtest finds this printer by argument-dependent lookup, so it sits in namespace checker itself
// rather than in the unnamed namespace. It shows every field, with the cause as its enum number,
// in failure messages and in the traces below.
void PrintTo(const Diagnosis& d, std::ostream* os) {
  *os << "{cause " << static_cast<int>(d.cause) << ", file '" << d.file
      << "', line " << d.line << ", " << d.expected << "/" << d.actual
      << ", signal " << d.signal << ", '" << d.expected_text << "'/'"
      << d.actual_text << "'}";
}

namespace {

using std::chrono::milliseconds;

// Each line is appended as a program output line in the transcript notation, so the escapes in the
// report rows are read by AppendBodyLine, not here.
transcript::Pattern Output(const std::vector<std::string>& lines) {
  transcript::Pattern p;
  for (const std::string& line : lines)
    transcript::AppendBodyLine(line, transcript::BodyKind::kOutput, p);
  return p;
}

// A row of expected output (body lines, UTF-8 standing for code page 852),
// actual bytes and the diagnosis they must give.
struct OutputRow {
  std::vector<std::string> expected;
  std::string actual;
  Diagnosis want;
};

// The trace prints the actual bytes so a failing row can be found. Since only the output is set,
// any cause other than an output cause fails the row.
void CheckOutput(const std::vector<OutputRow>& rows) {
  for (const OutputRow& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.actual));
    Expectation expected;
    expected.output = Output(r.expected);
    Observed observed;
    observed.output = r.actual;
    EXPECT_EQ(Diagnose(expected, observed), r.want);
  }
}

// Only the line is set: the file stays empty, as for the output, and so do the texts.
Diagnosis Differs(std::size_t line) {
  return {.cause = Cause::kOutputDiffers, .line = line};
}

// The run is judged before the output. When both flags are set, endless output wins over the time
// limit. The busy line is a fifth of the limit: with 1000 ms, 900 and 200 ms of processor time are
// busy, and 150 and 20 ms are waiting. With 106 expected and exit 0, the missing error is named
// even though the output differs too.
TEST(Diagnose, TheRunItself) {
  struct Row {
    int expected_exit;
    std::vector<std::string> expected_output;
    Observed observed;
    Diagnosis want;
  };
  const std::vector<std::string> report = {"x Runtime error 106 at $<A>",
                                           "  $<A>", "\\e"};
  const std::string report_bytes =
      "x Runtime error 106 at $00401000\r\n  $00401000\r\n\r\n";
  const Row rows[] = {
      {0, {"ok"}, {.exit_code = 0, .output = "ok\r\n"}, {}},
      {0,
       {},
       {.timed_out = true, .output_capped = true},
       {.cause = Cause::kEndlessOutput}},
      {0,
       {},
       {.timed_out = true,
        .cpu_time = milliseconds(900),
        .time_limit = milliseconds(1000)},
       {.cause = Cause::kBusyTimeout}},
      {0,
       {},
       {.timed_out = true,
        .cpu_time = milliseconds(200),
        .time_limit = milliseconds(1000)},
       {.cause = Cause::kBusyTimeout}},
      {0,
       {},
       {.timed_out = true,
        .cpu_time = milliseconds(150),
        .time_limit = milliseconds(1000)},
       {.cause = Cause::kWaitingTimeout}},
      {0,
       {},
       {.timed_out = true,
        .cpu_time = milliseconds(20),
        .time_limit = milliseconds(1000)},
       {.cause = Cause::kWaitingTimeout}},
      {0,
       {},
       {.exit_code = -1, .signal = SIGSEGV},
       {.cause = Cause::kSignal, .signal = SIGSEGV}},
      {106,
       report,
       {.exit_code = 0, .output = "x "},
       {.cause = Cause::kNoRuntimeError, .expected = 106, .actual = 0}},
      {0,
       {"x 5"},
       {.exit_code = 106, .output = report_bytes},
       {.cause = Cause::kUnexpectedReport, .expected = 0, .actual = 106}},
      // A code without a report, on either side, is just another code.
      {3,
       {"x"},
       {.exit_code = 0, .output = "x\r\n"},
       {.cause = Cause::kWrongExitCode, .expected = 3, .actual = 0}},
      {0,
       {"x"},
       {.exit_code = 1, .output = "x\r\n"},
       {.cause = Cause::kWrongExitCode, .expected = 0, .actual = 1}},
      {106,
       report,
       {.exit_code = 207, .output = report_bytes},
       {.cause = Cause::kWrongExitCode, .expected = 106, .actual = 207}},
      // The right code: the report matches whatever its addresses.
      {106,
       report,
       {.exit_code = 106,
        .output = "x Runtime error 106 at $12345678\r\n  $0000ABCD main\r\n"
                  "  $00000001\r\n\r\n"},
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.want));
    Expectation expected;
    expected.exit_code = r.expected_exit;
    expected.output = Output(r.expected_output);
    EXPECT_EQ(Diagnose(expected, r.observed), r.want);
  }
}

TEST(Diagnose, LineEnds) {
  CheckOutput({
      {{"ab", "cd"}, "ab\ncd\n", {.cause = Cause::kLfLineEnds, .line = 1}},
      {{"ab", "cd"}, "ab\r\ncd\n", {.cause = Cause::kLfLineEnds, .line = 2}},
      {{"ab"}, "ab", {.cause = Cause::kMissingFinalLineEnd, .line = 1}},
      {{"ab", "cd"},
       "ab\r\ncd",
       {.cause = Cause::kMissingFinalLineEnd, .line = 2}},
      // Not the last line end missing, but a whole line.
      {{"ab", "cd"},
       "ab\r\n",
       {.cause = Cause::kMissingLine, .line = 2, .expected_text = "cd"}},
      {{"ab"}, "ab\r", Differs(1)},
      {{"ab"}, "ab\r\r\n", Differs(1)},
  });
}

TEST(Diagnose, Encoding) {
  CheckOutput({
      {{"Név: Éva"},
       "N\xC3\xA9v: \xC3\x89va\r\n",
       {.cause = Cause::kUtf8, .line = 1, .expected_text = "é"}},
      {{"Név: Éva"},
       "N\xE9v: \xC9va\r\n",
       {.cause = Cause::kWindows1250, .line = 1, .expected_text = "é"}},
      {{"x", "tűző"},
       "x\r\nt\xC5\xB1z\xC5\x91\r\n",
       {.cause = Cause::kUtf8, .line = 2, .expected_text = "ű"}},
      {{"ők"},
       "\xF5k\r\n",
       {.cause = Cause::kWindows1250, .line = 1, .expected_text = "ő"}},
      // Another letter, or half a UTF-8 sequence, is no encoding.
      {{"Név"}, "N\xA0v\r\n", Differs(1)},
      {{"Név"}, "Nev\r\n", Differs(1)},
      {{"Név"}, "N\xC3v\r\n", Differs(1)},
  });
}

// Blanks covers a doubled blank, a dropped one (also among code page 852 letters), a tab for a
// blank and a moved blank. A number's width includes its padding: in "Kor: 20" the field is 3 wide
// and the actual one 4; in the second row the widths are 7 and 4. Any other difference in letters
// gives a plain difference, even when blanks differ too.
TEST(Diagnose, Blanks) {
  CheckOutput({
      {{"a b c"}, "a  b c\r\n", {.cause = Cause::kBlanks, .line = 1}},
      {{"x", "Név: Éva"},
       "x\r\nN\x82v:\x90va\r\n",
       {.cause = Cause::kBlanks, .line = 2}},
      {{"x", "ab\\s"}, "x\r\nab\r\n", {.cause = Cause::kBlanks, .line = 2}},
      {{"a b"}, "a\tb\r\n", {.cause = Cause::kBlanks, .line = 1}},
      {{"a b"}, "ab \r\n", {.cause = Cause::kBlanks, .line = 1}},
      // Only a number's padding differs: its field width.
      {{"Kor: 20 év"},
       "Kor:  20 \x82v\r\n",
       {.cause = Cause::kNumberWidth,
        .line = 1,
        .expected = 3,
        .actual = 4,
        .expected_text = "20",
        .actual_text = "20"}},
      {{"   5.00 db"},
       "5.00 db\r\n",
       {.cause = Cause::kNumberWidth,
        .line = 1,
        .expected = 7,
        .actual = 4,
        .expected_text = "5.00",
        .actual_text = "5.00"}},
      // Padding and other blanks both differ: blanks.
      {{"a  1 b"}, "a 1  b\r\n", {.cause = Cause::kBlanks, .line = 1}},
      // Letters differ too: not blanks.
      {{"a b c"}, "a b d\r\n", Differs(1)},
      {{"a b c"}, "a  b d\r\n", Differs(1)},
  });
}

// Each layout cause carries both numbers as written. Exponent against fixed, or three exponent
// digits against two, is form. More or fewer decimals, even none against two, is decimals; so is
// 3.00 against 3.000, where the shrinking padding keeps the total width. Precision is only a
// differing last digit in the sixteen-digit exponent rows. An earlier digit, the exponent, or the
// last digit of 3.33 is a wrong value.
TEST(Diagnose, NumberLayout) {
  CheckOutput({
      {{"x = 1.500000000000000E+000"},
       "x = 1.5\r\n",
       {.cause = Cause::kNumberForm,
        .line = 1,
        .expected_text = "1.500000000000000E+000",
        .actual_text = "1.5"}},
      {{"1.0E+010"},
       "1.0E+10\r\n",
       {.cause = Cause::kNumberForm,
        .line = 1,
        .expected_text = "1.0E+010",
        .actual_text = "1.0E+10"}},
      {{"x = 1.5E+000"},
       "x = 1.500000000000000E+000\r\n",
       {.cause = Cause::kNumberDecimals,
        .line = 1,
        .expected_text = "1.5E+000",
        .actual_text = "1.500000000000000E+000"}},
      {{"1.00 + 2.00 =  3.00"},
       "1.00 + 2.00 = 3.000\r\n",
       {.cause = Cause::kNumberDecimals,
        .line = 1,
        .expected_text = "3.00",
        .actual_text = "3.000"}},
      {{"x: 3.3"},
       "x: 3.33\r\n",
       {.cause = Cause::kNumberDecimals,
        .line = 1,
        .expected_text = "3.3",
        .actual_text = "3.33"}},
      {{"a: 2 db"},
       "a: 2.00 db\r\n",
       {.cause = Cause::kNumberDecimals,
        .line = 1,
        .expected_text = "2",
        .actual_text = "2.00"}},
      {{"y", "5.341238330417833E+063"},
       "y\r\n5.341238330417834E+063\r\n",
       {.cause = Cause::kNumberPrecision,
        .line = 2,
        .expected_text = "5.341238330417833E+063",
        .actual_text = "5.341238330417834E+063"}},
      {{"-1.234567890123457E-005"},
       "-1.234567890123455E-005\r\n",
       {.cause = Cause::kNumberPrecision,
        .line = 1,
        .expected_text = "-1.234567890123457E-005",
        .actual_text = "-1.234567890123455E-005"}},
      // Other values are wrong results, not layout or precision.
      {{"5.341238330417833E+063"}, "5.351238330417833E+063\r\n", Differs(1)},
      {{"5.341238330417833E+063"}, "5.341238330417833E+064\r\n", Differs(1)},
      {{"x: 3.33"}, "x: 3.35\r\n", Differs(1)},
      {{"x: 3.33"}, "x: 3.4\r\n", Differs(1)},
      {{"x: 3.33 y"}, "x: 3.3 z\r\n", Differs(1)},
  });
}

TEST(Diagnose, MissingOrExtraLines) {
  CheckOutput({
      {{"a", "b", "c"},
       "a\r\nc\r\n",
       {.cause = Cause::kMissingLine, .line = 2, .expected_text = "b"}},
      {{"a", "c"},
       "a\r\nb\r\nc\r\n",
       {.cause = Cause::kExtraLine, .line = 2, .actual_text = "b"}},
      {{"a"},
       "a\r\nb\r\n",
       {.cause = Cause::kExtraLine, .line = 2, .actual_text = "b"}},
      {{"a", "a", "b"},
       "a\r\nb\r\n",
       {.cause = Cause::kMissingLine, .line = 2, .expected_text = "a"}},
      {{"1. adat: 2. adat: 3. adat: kész"},
       "1. adat: 3. adat: k\x82sz\r\n",
       {.cause = Cause::kMissingPrompt,
        .line = 1,
        .expected_text = "2. adat: "}},
      {{"x", "A: B: vége"},
       "x\r\nA: A: B: v\x82ge\r\n",
       {.cause = Cause::kExtraPrompt, .line = 2, .actual_text = "A: "}},
      // After a report that matched loosely, with other caller lines.
      {{"x Runtime error 5 at $<A>", "  $<A>  main", "\\e", "a", "b"},
       "x Runtime error 5 at $00000001\r\n  $00000001\r\n  $00000002\r\n"
       "\r\nb\r\n",
       {.cause = Cause::kMissingLine, .line = 4, .expected_text = "a"}},
      // A changed line, or a missing one with more differences after it.
      {{"a", "b", "c"}, "a\r\nx\r\nc\r\n", Differs(2)},
      {{"a", "b", "c", "d"}, "a\r\nc\r\nx\r\n", Differs(2)},
  });
}

// Data files come after the run and the output, which are empty and equal here. An expected file
// without content must be absent: an empty file is still extra, and no file passes. Inside a file
// the output causes apply with the file named, and the fallback is kFileDiffers.
TEST(Diagnose, DataFiles) {
  struct Row {
    std::vector<DataFile> expected;
    std::vector<DataFile> seen;
    Diagnosis want;
  };
  const Row rows[] = {
      {{{"a.txt", "1\r\n"}}, {{"a.txt", "1\r\n"}}, {}},
      {{{"a.txt", "1\r\n"}},
       {},
       {.cause = Cause::kFileMissing, .file = "a.txt"}},
      {{{"tmp.txt", std::nullopt}},
       {{"tmp.txt", ""}},
       {.cause = Cause::kFileExtra, .file = "tmp.txt"}},
      {{{"tmp.txt", std::nullopt}}, {}, {}},
      {{{"a.txt", "1\r\n2\r\n"}},
       {{"a.txt", "1\r\n2\n"}},
       {.cause = Cause::kLfLineEnds, .file = "a.txt", .line = 2}},
      {{{"a.txt", "\xA0r\r\n"}},
       {{"a.txt", "\xC3\xA1r\r\n"}},
       {.cause = Cause::kUtf8,
        .file = "a.txt",
        .line = 1,
        .expected_text = "á"}},
      {{{"a.txt", "  12  x\r\n"}},
       {{"a.txt", "  12 x\r\n"}},
       {.cause = Cause::kBlanks, .file = "a.txt", .line = 1}},
      {{{"a.txt", "12.50\r\n"}},
       {{"a.txt", "12.5\r\n"}},
       {.cause = Cause::kNumberDecimals,
        .file = "a.txt",
        .line = 1,
        .expected_text = "12.50",
        .actual_text = "12.5"}},
      {{{"a.txt", "a\r\nb\r\n"}},
       {{"a.txt", "a\r\nc\r\n"}},
       {.cause = Cause::kFileDiffers, .file = "a.txt", .line = 2}},
      // The first file that differs is named.
      {{{"a.txt", "1"}, {"b.txt", "2"}},
       {{"a.txt", "1"}},
       {.cause = Cause::kFileMissing, .file = "b.txt"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.want));
    Expectation expected;
    expected.files = r.expected;
    Observed observed;
    observed.files = r.seen;
    EXPECT_EQ(Diagnose(expected, observed), r.want);
  }
  // The output is looked at before the files.
  Expectation expected;
  expected.output = Output({"x"});
  expected.files = {{"a.txt", "1"}};
  EXPECT_EQ(Diagnose(expected, {.output = "y\r\n"}), Differs(1));
}

// Sentences fill in the line, the file, the numbers and the texts. A signal number without a known
// name, such as 63, still gets a sentence.
TEST(Describe, OneSentenceInEachLanguage) {
  struct Row {
    Diagnosis diagnosis;
    Lang lang;
    std::string want;
  };
  const Row rows[] = {
      {{.cause = Cause::kLfLineEnds, .line = 3},
       Lang::kEn,
       "Line 3 of the output ends in LF alone, where CR LF is expected."},
      {{.cause = Cause::kLfLineEnds, .file = "aruk.txt", .line = 3},
       Lang::kHu,
       "A(z) aruk.txt állomány 3. sora csak LF-re végződik, pedig CR LF a "
       "várt sorvég."},
      {{.cause = Cause::kNumberWidth,
        .line = 2,
        .expected = 3,
        .actual = 4,
        .expected_text = "20",
        .actual_text = "20"},
       Lang::kHu,
       "A kimenet 2. sorában a(z) 20 szám mezőszélessége 4, pedig 3 a várt."},
      {{.cause = Cause::kSignal, .signal = SIGSEGV},
       Lang::kEn,
       "The program was stopped by the signal SIGSEGV (invalid memory "
       "access)."},
      {{.cause = Cause::kSignal, .signal = 63},
       Lang::kHu,
       "A programot a 63. számú jelzés állította le (ismeretlen jelzés)."},
      {{.cause = Cause::kNoRuntimeError, .expected = 106},
       Lang::kHu,
       "A program rendben véget ért (0-s kilépési kód), pedig futási hibával "
       "kellett volna leállnia (hibakód: 106)."},
      {{.cause = Cause::kOutputDiffers, .line = 7},
       Lang::kEn,
       "The output differs from what is expected, first in line 7."},
  };
  for (const Row& r : rows) EXPECT_EQ(Describe(r.diagnosis, r.lang), r.want);
  // Every cause has its own sentence in both languages, all placeholders
  // filled.
  for (int c = 0; c <= static_cast<int>(Cause::kFileDiffers); ++c) {
    // The loop covers each enumerator only while kFileDiffers stays last and the values stay
    // consecutive from 0. Numbers stay zero and texts empty, so each sentence must build from the
    // cause and the file alone.
    const Diagnosis d{.cause = static_cast<Cause>(c), .file = "f.txt"};
    const std::string en = Describe(d, Lang::kEn);
    const std::string hu = Describe(d, Lang::kHu);
    SCOPED_TRACE(en);
    EXPECT_FALSE(en.empty());
    EXPECT_NE(en, hu);
    EXPECT_EQ(en.find('{'), std::string::npos);
    EXPECT_EQ(hu.find('{'), std::string::npos);
  }
}

}  // namespace
}  // namespace checker
