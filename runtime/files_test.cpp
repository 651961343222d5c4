/*
 * Tests the file operations one level below the statements: the detail routines are called
 * directly and the pending I/O error is taken with IOResult after each step, so a failure never
 * stops the test. SetUp gives each test a fresh temporary directory as its working directory, and
 * TearDown removes it. Both reset InOutRes, so an error left pending by one test cannot reach the
 * next. The cases cover the error numbers of failed opens and of files in the wrong state, output
 * buffering, the end-of-text rules, and the byte layout of typed elements.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "runtime/realitems.h"
#include "runtime/system.h"
#include "runtime/textfile.h"
#include "runtime/textitems.h"
#include "runtime/typedfile.h"

namespace rt {
namespace {

using namespace detail;

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // create_directory returns false for a name that already exists, so names are drawn until one
    // is new.
    do
      dir_ = fs::temp_directory_path() / ("rtfiles" + std::to_string(random()));
    while (!fs::create_directory(dir_));
    old_ = fs::current_path();
    // The tests use relative names, so the files they make land in dir_.
    fs::current_path(dir_);
    InOutRes = 0;
  }
  void TearDown() override {
    // The former directory is made current again first, so dir_ is no longer the working directory
    // when it is removed.
    fs::current_path(old_);
    // Read-only files cannot be removed everywhere: they are made writable
    // first.
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      fs::permissions(entry.path(), fs::perms::owner_write,
                      fs::perm_options::add);
    fs::remove_all(dir_);
    InOutRes = 0;
  }
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // IOResult returns the pending error and clears it, which is why a second Take right after an
  // error gives 0.
  static std::uint16_t Take() { return IOResult(); }

  fs::path dir_, old_;
};

TEST_F(Files, ResetOfAMissingFileLeavesItClosedWithError2Once) {
  Text f;
  AssignText(f, "nincs.txt");
  OpenText(f, FileMode::kInput);
  EXPECT_EQ(Take(), 2);
  EXPECT_EQ(Take(), 0);
  EXPECT_EQ(f.mode, FileMode::kClosed);
}

// One open attempt: text or typed, Rewrite (create) or Reset, and the error expected, 0 meaning
// success.
struct OpenCase {
  const char* name;
  bool typed;
  bool create;
  std::uint16_t error;
};

TEST_F(Files, FailuresOfOpening) {
  Put("csak.txt", "x");
  // Only read permissions are left, making the file read-only.
  fs::permissions("csak.txt", fs::perms::owner_read | fs::perms::group_read |
                                  fs::perms::others_read);
  fs::create_directory("mappa");
  // Expected errors are 2 for a missing file, 3 for a missing directory on the path (with either
  // slash), and 5 for refused access, including a directory opened as a file.
  const OpenCase cases[] = {
      {"nincs.txt", false, false, 2},  {"nincs/a.txt", false, false, 3},
      {"nincs/a.txt", false, true, 3}, {"nincs\\a.txt", true, true, 3},
      {"csak.txt", false, false, 0},  // a read-only file can be read as text
      {"csak.txt", true, false, 5},   // but not opened for writing
      {"csak.txt", false, true, 5},    {"mappa", false, false, 5},
      {"mappa", true, true, 5},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.typed ? " typed" : " text") +
                 (c.create ? " rewrite" : " reset"));
    if (c.typed) {
      File<std::int16_t> f;
      AssignTyped(f, c.name);
      OpenTyped(f, 2, c.create);
      EXPECT_EQ(Take(), c.error);
      // Only a successful open is closed, since a failed one leaves the file closed.
      if (c.error == 0) CloseTyped(f);
    } else {
      Text f;
      AssignText(f, c.name);
      OpenText(f, c.create ? FileMode::kOutput : FileMode::kInput);
      EXPECT_EQ(Take(), c.error);
      if (c.error == 0) CloseText(f);
    }
  }
  // None of the refused opens for writing changed the read-only file.
  EXPECT_EQ(Get("csak.txt"), "x");
}

TEST_F(Files, ANameWithBackslashesOpensTheSameFile) {
  fs::create_directory("sub");
  Put("sub/a.txt", "7\r\n");
  Text f;
  AssignText(f, "sub\\a.txt");
  OpenText(f, FileMode::kInput);
  ASSERT_EQ(Take(), 0);
  EXPECT_EQ(ReadInteger(f), 7);
  CloseText(f);
}

// The wrong-state errors: 102 for a file never assigned, 103 for a file not open, 104 for reading
// an output file, 105 for writing an input file.
TEST_F(Files, UsingAFileVariableInTheWrongState) {
  Text never;
  OpenText(never, FileMode::kInput);
  EXPECT_EQ(Take(), 102);
  CloseText(never);
  EXPECT_EQ(Take(), 103);

  Text out;
  AssignText(out, "out.txt");
  OpenText(out, FileMode::kOutput);
  EXPECT_TRUE(EofText(out));
  EXPECT_EQ(Take(), 104);
  ReadInteger(out);
  EXPECT_EQ(Take(), 104);
  CloseText(out);
  CloseText(out);
  EXPECT_EQ(Take(), 103);
  WriteString(out, "x");
  EXPECT_EQ(Take(), 103);

  Text in;
  AssignText(in, "out.txt");
  OpenText(in, FileMode::kInput);
  WriteString(in, "x");
  EXPECT_EQ(Take(), 105);
  CloseText(in);

  File<std::int16_t> typed;
  AssignTyped(typed, "t.dat");
  std::int16_t v = 0;
  ReadElement(typed, &v);
  EXPECT_EQ(Take(), 103);
  EXPECT_FALSE(EofTyped(typed));
  EXPECT_EQ(Take(), 103);
}

// A file already open is refused a second open with error 5, whether text or typed.
TEST_F(Files, ASecondOpenOfAnOpenFileIsRefused) {
  Put("a.txt", "keep\r\n");
  Text first, second;
  AssignText(first, "a.txt");
  AssignText(second, "a.txt");
  OpenText(first, FileMode::kInput);
  ASSERT_EQ(Take(), 0);
  OpenText(second, FileMode::kOutput);
  EXPECT_EQ(Take(), 5);
  File<char> typed;
  AssignTyped(typed, "a.txt");
  OpenTyped(typed, 1, false);
  EXPECT_EQ(Take(), 5);
  CloseText(first);
  // The refused Rewrite emptied nothing. (Read once the file is free: while
  // it is open, no other open of it succeeds, not even the test's own.)
  EXPECT_EQ(Get("a.txt"), "keep\r\n");
  OpenText(second, FileMode::kInput);
  EXPECT_EQ(Take(), 0);
  CloseText(second);
}

TEST_F(Files, RewriteEmptiesAndCloseWritesTheBufferOut) {
  Put("a.txt", "old content");
  Text f;
  AssignText(f, "a.txt");
  OpenText(f, FileMode::kOutput);
  CloseText(f);
  EXPECT_EQ(Get("a.txt"), "");
  OpenText(f, FileMode::kOutput);
  WriteInteger(f, 5, 4);
  WriteLineEnd(f);
  EXPECT_EQ(Get("a.txt"), "");  // still in the buffer
  CloseText(f);
  EXPECT_EQ(Get("a.txt"), "   5\r\n");
}

// Each line is six columns plus CR LF, so 100 lines give 800 bytes, and reading them back sums 1
// to 100 to 5050.
TEST_F(Files, LongTextGoesOutInFullBuffersAndReadsBack) {
  Text f;
  AssignText(f, "long.txt");
  OpenText(f, FileMode::kOutput);
  for (int i = 1; i <= 100; ++i) {
    WriteInteger(f, i, 6);
    WriteLineEnd(f);
  }
  CloseText(f);
  EXPECT_EQ(Get("long.txt").size(), 800u);
  OpenText(f, FileMode::kInput);
  int sum = 0;
  while (!EofText(f)) {
    sum += ReadInteger(f);
    ReadLineEnd(f);
  }
  EXPECT_EQ(sum, 5050);
  EXPECT_EQ(Take(), 0);
  CloseText(f);
}

TEST_F(Files, EndOfTextFiles) {
  Put("empty.txt", "");
  // The Ctrl+Z byte after the first line hides the second line from the reader.
  Put("z.txt",
      "1\r\n\x1A"
      "2\r\n");
  Put("blank.txt", "1\r\n\r\n");
  Text f;
  AssignText(f, "empty.txt");
  OpenText(f, FileMode::kInput);
  EXPECT_TRUE(EofText(f));
  CloseText(f);

  AssignText(f, "z.txt");
  OpenText(f, FileMode::kInput);
  EXPECT_EQ(ReadInteger(f), 1);
  ReadLineEnd(f);
  EXPECT_TRUE(EofText(f));  // Ctrl+Z ends the text
  CloseText(f);

  // A trailing empty line: not at the end after the last data line, and the
  // next number read finds only the end and gives 0.
  AssignText(f, "blank.txt");
  OpenText(f, FileMode::kInput);
  EXPECT_EQ(ReadInteger(f), 1);
  ReadLineEnd(f);
  EXPECT_FALSE(EofText(f));
  EXPECT_EQ(ReadInteger(f), 0);
  EXPECT_EQ(Take(), 0);
  CloseText(f);
}

// Each element is stored low byte first: -1 as FF FF, 2 as 02 00, INT16_MIN as 00 80, INT16_MAX as
// FF 7F.
TEST_F(Files, TypedElementsAreRawLittleEndianImages) {
  File<std::int16_t> f;
  AssignTyped(f, "n.dat");
  OpenTyped(f, 2, true);
  EXPECT_TRUE(EofTyped(f));
  const std::int16_t values[] = {-1, 2, INT16_MIN, INT16_MAX};
  for (std::int16_t v : values) WriteElement(f, &v);
  CloseTyped(f);
  EXPECT_EQ(Get("n.dat"), std::string("\xFF\xFF\x02\x00\x00\x80\xFF\x7F", 8));

  OpenTyped(f, 2, false);
  for (std::int16_t expected : values) {
    ASSERT_FALSE(EofTyped(f));
    std::int16_t v = 0;
    ReadElement(f, &v);
    EXPECT_EQ(v, expected);
  }
  EXPECT_TRUE(EofTyped(f));
  EXPECT_EQ(Take(), 0);
  CloseTyped(f);
}

// Five bytes hold two whole 2-byte elements; a third read gets error 100 and copies only the
// leftover byte 03 over the low byte, so 0x7F7F becomes 0x7F03.
TEST_F(Files, AnOddLengthFileHasOnlyItsWholeElements) {
  Put("odd.dat", std::string("\x01\x00\x02\x00\x03", 5));
  File<std::int16_t> f;
  AssignTyped(f, "odd.dat");
  OpenTyped(f, 2, false);
  std::int16_t v = 0;
  ReadElement(f, &v);
  ReadElement(f, &v);
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(EofTyped(f));
  v = 0x7F7F;
  ReadElement(f, &v);
  EXPECT_EQ(Take(), 100);
  EXPECT_EQ(v, 0x7F03);  // the byte read, then the variable's former byte
  CloseTyped(f);
}

// With error 2 already pending, the open does nothing and creates no file, and EofText reports
// true; the pending 2 is what Take then returns.
TEST_F(Files, OperationsWaitWhileAnErrorIsPending) {
  Text f;
  AssignText(f, "a.txt");
  InOutRes = 2;
  OpenText(f, FileMode::kOutput);
  EXPECT_TRUE(EofText(f));
  EXPECT_EQ(Take(), 2);
  EXPECT_FALSE(fs::exists("a.txt"));
}

TEST_F(Files, TheEndOfTheProgramKeepsTextOfFilesLeftOpen) {
  Text f;
  AssignText(f, "open.txt");
  OpenText(f, FileMode::kOutput);
  WriteString(f, "written before the stop");
  WriteLineEnd(f);
  FlushOpenTextFiles();
  // Its size shows it written out; its content can be read only once the
  // program has let go of the file.
  EXPECT_EQ(fs::file_size("open.txt"), 25u);
  CloseText(f);
  EXPECT_EQ(Get("open.txt"), "written before the stop\r\n");
}

}  // namespace
}  // namespace rt
