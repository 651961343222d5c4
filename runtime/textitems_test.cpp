// The items of Write and Read on a text file: fields, numbers, strings,
// characters and line ends.
#include "runtime/textitems.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/realitems.h"
#include "runtime/system.h"
#include "runtime/testing/test_support.h"

namespace rt {
namespace {

using namespace detail;

// A text file open for input whose handle delivers given bytes and then
// ends, as redirected standard input does.
class InputFile : public rt::testing::InputPipeTest {
 protected:
  std::string ReadStr(std::size_t capacity) {
    char buf[255];
    return std::string(buf, ReadString(f_, buf, capacity));
  }
};

struct IntCase {
  const char* input;
  std::int32_t value;
  std::uint16_t error;
};

TEST_F(InputFile, IntegerItems) {
  // clang-format off: a table laid out in columns
  const IntCase cases[] = {
      {"  42  ", 42, 0},
      {"+7", 7, 0},
      {"-0", 0, 0},
      {"007", 7, 0},
      {"$1F", 31, 0},
      {"0x1F", 31, 0},
      {"0X1f", 31, 0},
      {"%101", 5, 0},
      {"&17", 15, 0},
      {"\r\n\r\n 5\r\n", 5, 0},
      {"-2147483648", INT32_MIN, 0},
      {"12abc", 0, 106},
      {"1.5", 0, 106},
      {"1e3", 0, 106},
      {"--5", 0, 106},
      {"$", 0, 106},
      {"0x", 0, 106},
      {"2147483648", 0, 106},
      {"", 0, 0},
      {"   \r\n", 0, 0},
      {"\x1A"
       "5",
       0, 0},
  };
  // clang-format on
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.input);
    Open(c.input);
    EXPECT_EQ(ReadInteger(f_), c.value);
    EXPECT_EQ(InOutRes, c.error);
  }
}

TEST_F(InputFile, TheBlankAfterANumberStaysForTheNextRead) {
  Open("3 4\r\n5\r\n");
  EXPECT_EQ(ReadInteger(f_), 3);
  EXPECT_EQ(ReadChar(f_), ' ');
  EXPECT_EQ(ReadInteger(f_), 4);
  ReadLineEnd(f_);
  EXPECT_EQ(ReadInteger(f_), 5);
}

TEST_F(InputFile, ReadLnMovesToTheNextLine) {
  Open("3 4\r\n5\r\n");
  EXPECT_EQ(ReadInteger(f_), 3);
  ReadLineEnd(f_);
  EXPECT_EQ(ReadInteger(f_), 5);
}

struct RealCase {
  const char* input;
  Extended value;
  std::uint16_t error;
};

TEST_F(InputFile, RealItems) {
  // clang-format off: a table laid out in columns
  const RealCase cases[] = {
      {"3.5", 3.5L, 0},
      {"3.", 3, 0},
      {".5", 0.5L, 0},
      {"+.5", 0.5L, 0},
      {"1e3", 1000, 0},
      {"1E+3", 1000, 0},
      {"2.5e-2", 0.025L, 0},
      {"3,5", 0, 106},
      {".", 0, 106},
      {"e5", 0, 106},
      {"1e", 0, 106},
      {"1e+", 0, 106},
      {"1.5x", 0, 106},
      // At the end: blanks skipped up to the last byte give 0, nothing at
      // all or a Ctrl+Z gives a malformed number.
      {" \r\n", 0, 0},
      {"", 0, 106},
      {"\x1A", 0, 106},
      {"  \x1A", 0, 106},
  };
  // clang-format on
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.input);
    Open(c.input);
    const Extended v = ReadReal(f_);
    EXPECT_EQ(InOutRes, c.error);
    if (c.error == 0) {
      // The 80-bit computation may differ from the literal in the last bit.
      EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value), 1e-18);
    }
  }
}

TEST_F(InputFile, StringStopsAtTheCapacityAndLeavesTheRestOfTheLine) {
  Open("abcdefghijklmno\r\nnext\r\n");
  EXPECT_EQ(ReadStr(10), "abcdefghij");
  ReadLineEnd(f_);
  EXPECT_EQ(ReadStr(10), "next");
}

TEST_F(InputFile, StringKeepsBlanksAndStopsAtTheLineEnd) {
  Open("  two words \r\nx");
  EXPECT_EQ(ReadStr(255), "  two words ");
  EXPECT_EQ(ReadStr(255), "");  // a second read on the same line is empty
  ReadLineEnd(f_);
  EXPECT_EQ(ReadStr(255), "x");
  EXPECT_EQ(ReadStr(255), "");  // end of input: empty, no error
  EXPECT_EQ(InOutRes, 0);
}

TEST_F(InputFile, StringSpanningSeveralRefills) {
  const std::string line(300, 'q');
  Open(line + "\r\n");
  EXPECT_EQ(ReadStr(255), std::string(255, 'q'));
  EXPECT_EQ(ReadStr(255), std::string(45, 'q'));
}

TEST_F(InputFile, CharactersComeOneByOneIncludingLineEnds) {
  Open("a\r\n\x1A");
  EXPECT_EQ(ReadChar(f_), 'a');
  EXPECT_EQ(ReadChar(f_), '\r');
  EXPECT_EQ(ReadChar(f_), '\n');
  EXPECT_EQ(ReadChar(f_), kCtrlZ);  // a Ctrl+Z byte in the input
  EXPECT_EQ(ReadChar(f_), kCtrlZ);  // no byte left
  EXPECT_EQ(ReadChar(f_), kCtrlZ);
}

TEST_F(InputFile, LineDiscardEndsAtALoneCrAndStopsBeforeCtrlZ) {
  Open("one\rtwo\nthree\x1Arest");
  ReadLineEnd(f_);
  EXPECT_EQ(ReadStr(255), "two");
  ReadLineEnd(f_);
  ReadLineEnd(f_);
  EXPECT_EQ(ReadChar(f_), kCtrlZ);
  EXPECT_EQ(ReadChar(f_), 'r');
}

TEST_F(InputFile, NothingIsReadWhileAnErrorIsPending) {
  Open("12 34");
  InOutRes = 106;
  EXPECT_EQ(ReadInteger(f_), 0);
  EXPECT_EQ(ReadChar(f_), 0);
  InOutRes = 0;
  EXPECT_EQ(ReadInteger(f_), 12);
}

TEST(RealInput, AnExponentBeyondTheExtendedRangeStopsWithRealOverflow) {
  EXPECT_EXIT(
      {
        Text f;
        rt::testing::InputPipe input(f, "1e5000");
        ReadReal(f);
      },
      ::testing::ExitedWithCode(205), "");
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override { InOutRes = 0; }
  void TearDown() override { InOutRes = 0; }
  std::string Written() { return out_.Written(); }
  rt::testing::CapturedText out_;
  Text& f_ = out_.file();
};

TEST_F(OutputFile, FieldsAreRightAlignedAndNeverCut) {
  WriteString(f_, "Az", 1);
  WriteString(f_, "Az", 5);
  WriteString(f_, "x", 0);
  WriteString(f_, "y", -3);
  WriteChar(f_, 'c', 3);
  WriteChar(f_, 'd', 0);
  WriteInteger(f_, -7, 4);
  WriteInteger(f_, 12345, 3);
  WriteInteger(f_, INT32_MIN);
  WriteLineEnd(f_);
  EXPECT_EQ(Written(), "Az   Azxy  cd  -712345-2147483648\r\n");
}

TEST_F(OutputFile, RealsTakeTheirFixedOrDefaultForm) {
  WriteReal(f_, 1234.567, 12, 2, RealKind::kDouble);
  WriteReal(f_, 1.5, kUnset, kUnset, RealKind::kDouble);
  EXPECT_EQ(Written(), "     1234.57 1.500000000000000E+000");
}

TEST_F(OutputFile, NumbersInFieldsAcrossTheBufferEndComeOutWhole) {
  // Items of varying lengths start at all sorts of positions in the buffer,
  // so that blanks and digits are split at its end; some fields are
  // wider than 32 columns.
  std::string expected;
  char text[64];
  for (int i = 0; i < 300; ++i) {
    const int width = i % 7 == 0 ? 40 : 6;
    WriteInteger(f_, i * 37, width);
    WriteReal(f_, i / 8.0, 9, 3, RealKind::kDouble);
    WriteInteger(f_, -i);
    std::snprintf(text, sizeof text, "%*d%9.3f%d", width, i * 37, i / 8.0, -i);
    expected += text;
  }
  EXPECT_EQ(Written(), expected);
}

TEST_F(OutputFile, WritingAFileOpenForInputOrClosedFails) {
  BindText(f_, f_.handle, FileMode::kInput);
  WriteInteger(f_, 5);
  EXPECT_EQ(InOutRes, 105);
  InOutRes = 0;
  BindText(f_, f_.handle, FileMode::kClosed);
  WriteLineEnd(f_);
  EXPECT_EQ(InOutRes, 103);
  InOutRes = 0;
  BindText(f_, f_.handle, FileMode::kOutput);
  EXPECT_EQ(Written(), "");
}

TEST_F(OutputFile, ItemsAreSkippedWhileAnErrorIsPending) {
  InOutRes = 101;
  WriteString(f_, "lost");
  InOutRes = 0;
  WriteString(f_, "kept");
  EXPECT_EQ(Written(), "kept");
}

}  // namespace
}  // namespace rt
