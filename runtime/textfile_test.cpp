// The text-file record: bytes in and out through its buffer, the mode
// checks, the statement-end flush, the end test and the name it keeps.
#include "runtime/textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "runtime/system.h"
#include "runtime/testing/test_support.h"

namespace rt {
namespace {

using namespace detail;

// Every byte PeekByte shows, taken with SkipByte up to the end.
std::string Drain(Text& f) {
  // Stops at the first -1 from PeekByte; a NUL or Ctrl+Z byte is kept like any other.
  std::string bytes;
  for (int c; (c = PeekByte(f)) >= 0; SkipByte(f))
    bytes.push_back(static_cast<char>(c));
  return bytes;
}

// A file name is kept whole up to 255 characters, always zero-terminated.
TEST(FileName, ALongNameIsCutTo255Characters) {
  FileName stored;
  // Filling with 'x' first makes a missing terminator show up as trailing x's in the comparison.
  stored.fill('x');
  SetFileName(stored, std::string(300, 'a'));
  EXPECT_EQ(std::string(stored.data()), std::string(255, 'a'));
  SetFileName(stored, "b.txt");
  EXPECT_EQ(std::string(stored.data()), "b.txt");
}

using InputRecord = rt::testing::InputPipeTest;

TEST_F(InputRecord, BytesComeThroughEveryRefillInOrder) {
  // Longer than a pipe holds, and not a multiple of the buffer size.
  std::string input;
  // The stop size is not a multiple of the 256-byte buffer, so the last Refill returns a partly
  // filled buffer.
  for (int i = 0; input.size() < 200 * 1024 + 77; ++i)
    input += std::to_string(i) + (i % 9 == 0 ? "\r\n" : " ");
  Open(input);
  EXPECT_EQ(Drain(f_), input);
  EXPECT_EQ(PeekByte(f_), -1);  // the end stays the end
  EXPECT_EQ(InOutRes, 0);
}

TEST_F(InputRecord, PeekingDoesNotConsume) {
  Open("ab");
  EXPECT_EQ(PeekByte(f_), 'a');
  EXPECT_EQ(PeekByte(f_), 'a');
  SkipByte(f_);
  EXPECT_EQ(PeekByte(f_), 'b');
}

TEST_F(InputRecord, TheEndIsNoByteLeftOrACtrlZ) {
  struct Case {
    std::string input;
    bool end;
  };
  // clang-format off: a table laid out in columns
  const Case cases[] = {
      {"", true},
      {"\x1A", true},
      {"\x1A"
       "more",
       true},
      {"x", false},
      {"\r\n", false},
      {std::string(1, '\0'), false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Each Open drops the previous pipe and file, so every case starts from fresh input.
    Open(c.input);
    EXPECT_EQ(EofText(f_), c.end);
    // Calling the test twice shows it consumes nothing; Ctrl+Z counts as the end even with bytes
    // after it, while NUL does not.
    EXPECT_EQ(EofText(f_), c.end);  // the test consumes nothing
    EXPECT_EQ(InOutRes, 0);
  }
}

TEST_F(InputRecord, ReadingNeedsAFileOpenForInput) {
  const std::pair<FileMode, std::uint16_t> cases[] = {{FileMode::kInput, 0},
                                                      {FileMode::kOutput, 104},
                                                      {FileMode::kClosed, 103}};
  for (auto [mode, error] : cases) {
    Open("1");
    // Rebinding keeps the pipe's read handle and changes only the mode, so the InputPipe still
    // closes it afterwards.
    BindText(f_, f_.handle, mode);
    EXPECT_EQ(ReadyToRead(f_), error == 0);
    EXPECT_EQ(InOutRes, error);
    InOutRes = 0;
  }
}

TEST_F(InputRecord, APendingErrorStopsReadingAndTheEndTestSaysEnd) {
  Open("12");
  // Any nonzero code would do; ReadyToRead and EofText leave it as it is.
  InOutRes = 106;
  EXPECT_FALSE(ReadyToRead(f_));
  EXPECT_TRUE(EofText(f_));
  EXPECT_EQ(InOutRes, 106);
  InOutRes = 0;
  // Once the error is cleared, the '1' still waiting in the pipe shows the earlier end test read
  // nothing.
  EXPECT_FALSE(EofText(f_));
}

class OutputRecord : public ::testing::Test {
 protected:
  void SetUp() override { InOutRes = 0; }
  void TearDown() override { InOutRes = 0; }
  rt::testing::CapturedText out_;
  // Declared after out_, so it refers to a file whose pipe is already made.
  Text& f_ = out_.file();
};

TEST_F(OutputRecord, LongOutputIsWrittenInFullBuffers) {
  const std::string chunk(100, 'x');
  for (int i = 0; i < 7; ++i) PutBytes(f_, chunk.data(), chunk.size());
  // Trace: the third and sixth chunks overflow, so the buffer is written at 256 and 512 bytes,
  // leaving 188.
  EXPECT_EQ(f_.pos, 700 % kTextBufferSize);
  const std::string block(1000, 'y');
  // Far longer than the buffer, so it goes through PutBytesSlow and several flushes.
  PutBytes(f_, block.data(), block.size());
  EXPECT_EQ(out_.Written(), std::string(700, 'x') + block);
}

TEST_F(OutputRecord, FreeSpaceIsOfferedOnlyWhenItIsThere) {
  PutBytes(f_, std::string(kTextBufferSize - 10, 'a').data(),
           kTextBufferSize - 10);
  // Only 10 bytes are free, so a request for 11 is refused while one for 10 succeeds.
  EXPECT_EQ(FreeSpace(f_, 11), nullptr);
  char* space = FreeSpace(f_, 10);
  ASSERT_NE(space, nullptr);
  space[0] = 'b';
  // Only the committed byte counts; the other nine bytes offered are never written.
  Commit(f_, 1);
  EXPECT_EQ(out_.Written(), std::string(kTextBufferSize - 10, 'a') + "b");
}

TEST_F(OutputRecord, EndOfStatementWritesOutOnlyForAConsole) {
  PutBytes(f_, "prompt: ", 8);
  EndStatement(f_);
  // BindText left flushEachStatement false because a pipe is not a character device.
  EXPECT_EQ(f_.pos, 8);  // a pipe waits for the buffer to fill
  f_.flushEachStatement = true;
  EndStatement(f_);
  EXPECT_EQ(f_.pos, 0);
  EXPECT_EQ(out_.Written(), "prompt: ");
}

TEST_F(OutputRecord, WritingNeedsAFileOpenForOutput) {
  const std::pair<FileMode, std::uint16_t> cases[] = {{FileMode::kOutput, 0},
                                                      {FileMode::kInput, 105},
                                                      {FileMode::kClosed, 103}};
  for (auto [mode, error] : cases) {
    // Only the mode changes; the pipe's write end stays bound, so Written still reads from it.
    BindText(f_, f_.handle, mode);
    EXPECT_EQ(ReadyToWrite(f_), error == 0);
    EXPECT_EQ(InOutRes, error);
    InOutRes = 0;
  }
}

TEST_F(OutputRecord, NothingIsAddedWhileAnErrorIsPending) {
  InOutRes = 101;
  PutBytes(f_, "lost", 4);
  // Neither the in-buffer path nor PutBytesSlow adds bytes while an error is pending.
  PutBytes(f_, std::string(300, 'z').data(), 300);
  InOutRes = 0;
  PutBytes(f_, "kept", 4);
  EXPECT_EQ(out_.Written(), "kept");
}

TEST_F(OutputRecord, AFailedWriteSetsError101AndEmptiesTheBuffer) {
  PutBytes(f_, "text", 4);
  out_.CloseReader();
#ifdef SIGPIPE
  // Without this, a write to a pipe with no reader would raise SIGPIPE on POSIX and end the test
  // program instead of failing.
  signal(SIGPIPE, SIG_IGN);
#endif
  FlushBuffer(f_);
  EXPECT_EQ(InOutRes, 101);
  EXPECT_EQ(f_.pos, 0);
}

}  // namespace
}  // namespace rt
