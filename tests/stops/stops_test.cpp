// How the programs end when they are stopped or hindered from outside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "tests/stops/child.h"

namespace stops {
namespace {

// The tests write a program's input into a pipe; a program that has already
// ended (a refused data file) must fail that write, not kill the tests.
[[maybe_unused]] const bool kPipeSignalIgnored = [] {
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}();

// aruk: two goods typed in; a count of three keeps it waiting for a third.
const std::string kTwoGoods = "csavar\n5\n120.5\nanya\n12\n3.25\n";
const std::string kArukTwoLines =
    "   5      120.50     csavar\r\n  12        3.25       anya\r\n";
// diskmenu: menu item 1, two disks, the first one typed in.
const std::string kOneDisk = "1\n2\nHD01\n80\n";
const std::string kHddOneLine = "  80 HD01\r\n";

std::string Describe(int status) {
  if (status == -1) return "still running after 10 s";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::string(strsignal(WTERMSIG(status)));
  return "status " + std::to_string(status);
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

std::string Exited(int code) { return "exit " + std::to_string(code); }
std::string Signalled(int sig) {
  return "signal " + std::string(strsignal(sig));
}

struct Signal {
  const char* name;
  int number;
};
void PrintTo(const Signal& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ::testing::TestWithParam<Signal> {};

// A signal from outside while aruk waits for the third of its goods: the two
// typed in are in the data file, its dialogue so far reached standard output,
// and it ended by that signal.
TEST_P(StopSignal, KeepsFilesAndEndsByTheSignal) {
  ScratchDir dir;
  Child aruk({ARUK, dir.path()});
  aruk.Type("3\n" + kTwoGoods);
  ASSERT_TRUE(aruk.WaitUntilReading());
  kill(aruk.pid(), GetParam().number);
  EXPECT_EQ(Describe(aruk.Wait()), Signalled(GetParam().number));
  EXPECT_EQ(ReadFile(dir.File("aruk.txt")), kArukTwoLines);
  const std::string& out = aruk.Output();
  EXPECT_NE(out.find("adatainak"), std::string::npos) << out;
  EXPECT_EQ(CountOf(out, "darabsz"), 2) << "both goods' prompts: " << out;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(Signal{"Term", SIGTERM},
                                           Signal{"HangUp", SIGHUP},
                                           Signal{"Quit", SIGQUIT}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The same on a terminal: the window closed, or Ctrl+\ typed, while diskmenu
// waits for the second disk.
TEST(TerminalStop, ClosedTerminalKeepsTheDisksTypedIn) {
  ScratchDir dir;
  Child menu({DISKMENU, dir.path(), Stream::kTerminal, Stream::kTerminal});
  menu.Type(kOneDisk);
  ASSERT_TRUE(menu.WaitForText("Azonos", 2)) << menu.Output();
  menu.HangUp();
  EXPECT_EQ(Describe(menu.Wait()), Signalled(SIGHUP));
  EXPECT_EQ(ReadFile(dir.File("hdd.TXT")), kHddOneLine);
}

TEST(TerminalStop, QuitKeyKeepsTheDisksTypedIn) {
  ScratchDir dir;
  Child menu({DISKMENU, dir.path(), Stream::kTerminal, Stream::kTerminal});
  menu.Type(kOneDisk);
  ASSERT_TRUE(menu.WaitForText("Azonos", 2)) << menu.Output();
  menu.Type("\x1c");  // Ctrl+backslash
  EXPECT_EQ(Describe(menu.Wait()), Signalled(SIGQUIT));
  EXPECT_EQ(ReadFile(dir.File("hdd.TXT")), kHddOneLine);
}

// A data file that reaches the file-size limit is a failed write: run-time
// error 101, not death by SIGXFSZ.
TEST(FileSizeLimit, WriteBeyondItIsRunTimeError101) {
  ScratchDir dir;
  Child aruk({ARUK, dir.path(), Stream::kPipe, Stream::kPipe, 40});
  aruk.Type("2\n" + kTwoGoods + "\n");
  aruk.EndInput();
  EXPECT_EQ(Describe(aruk.Wait()), Exited(101));
  EXPECT_NE(aruk.Output().find("Runtime error 101 at $"), std::string::npos)
      << aruk.Output();
  EXPECT_EQ(ReadFile(dir.File("aruk.txt")), kArukTwoLines.substr(0, 40));
}

struct ClosedCase {
  const char* name;
  const char* program;
  Stream input, output;
  std::string stdin_text;
  const char* data_file;
  std::string data;  // what the data file must hold afterwards
  int exit_code;
};
void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class ClosedStream : public ::testing::TestWithParam<ClosedCase> {};

// A standard stream closed at start stays closed for the program: its data
// file gets a descriptor of its own and holds only its data.
TEST_P(ClosedStream, DataFileNeverTakesItsPlace) {
  const ClosedCase& c = GetParam();
  ScratchDir dir;
  Child child({c.program, dir.path(), c.input, c.output});
  if (c.input == Stream::kPipe) {
    child.Type(c.stdin_text);
    child.EndInput();
  }
  EXPECT_EQ(Describe(child.Wait()), Exited(c.exit_code)) << child.Output();
  EXPECT_EQ(ReadFile(dir.File(c.data_file)), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStream,
    ::testing::Values(
        // The dialogue cannot be written: the data is kept all the same and
        // the failed output is the exit code.
        ClosedCase{"ArukOutput", ARUK, Stream::kPipe, Stream::kClosed,
                   "2\n" + kTwoGoods + "\n", "aruk.txt", kArukTwoLines, 101},
        ClosedCase{"SigncountOutput", SIGNCOUNT, Stream::kPipe, Stream::kClosed,
                   "szamok.dat\n3\n5\n-2\n0\n\n", "szamok.dat",
                   std::string("\x05\x00\xFE\xFF\x00\x00", 6), 101},
        // Reading a closed input is an invalid handle (6), as ever; the
        // new data file stays empty.
        ClosedCase{"ArukInput", ARUK, Stream::kClosed, Stream::kPipe, "",
                   "aruk.txt", "", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosedStream, ReportOfClosedInputReachesOutput) {
  ScratchDir dir;
  Child aruk({ARUK, dir.path(), Stream::kClosed, Stream::kPipe});
  EXPECT_EQ(Describe(aruk.Wait()), Exited(6));
  EXPECT_NE(aruk.Output().find("Runtime error 6 at $"), std::string::npos)
      << aruk.Output();
}

struct OutputCase {
  const char* name;
  Stream output;
  std::string stdin_text;
  int exit_code;
};
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class FailedOutput : public ::testing::TestWithParam<OutputCase> {};

// aruk's short dialogue waits in its buffer until the end when the output is
// a pipe or closed; when it cannot be written then, the exit code says so. A
// run-time error keeps its own code. /dev/full is a character device, so
// the first statement already fails there (its I/O check gives 101 too).
TEST_P(FailedOutput, FinalWriteOutDecidesTheExitCode) {
  ScratchDir dir;
  Child aruk({ARUK, dir.path(), Stream::kPipe, GetParam().output});
  aruk.Type(GetParam().stdin_text);
  aruk.EndInput();
  EXPECT_EQ(Describe(aruk.Wait()), Exited(GetParam().exit_code));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedOutput,
    ::testing::Values(OutputCase{"DiskFull", Stream::kFull, "0\n\n", 101},
                      OutputCase{"BrokenPipe", Stream::kBroken, "0\n\n", 101},
                      OutputCase{"Closed", Stream::kClosed, "0\n\n", 101},
                      OutputCase{"Delivered", Stream::kPipe, "0\n\n", 0},
                      OutputCase{"RunTimeErrorKeepsItsCode", Stream::kBroken,
                                 "x\n", 106}),
    [](const auto& info) { return std::string(info.param.name); });

struct FifoCase {
  const char* name;
  const char* program;
  const char* data_file;
  std::string stdin_text;
};
void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.name; }

class FifoDataFile : public ::testing::TestWithParam<FifoCase> {};

// A data file that is a FIFO nobody else has open is refused at once with
// 5 (access denied), whether it is created, opened for reading or opened
// as a typed file.
TEST_P(FifoDataFile, IsRefusedWithoutWaiting) {
  const FifoCase& c = GetParam();
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.File(c.data_file).c_str(), 0644), 0);
  Child child({c.program, dir.path()});
  child.Type(c.stdin_text);
  child.EndInput();
  EXPECT_EQ(Describe(child.Wait()), Exited(5));
  EXPECT_NE(child.Output().find("Runtime error 5 at $"), std::string::npos)
      << child.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoDataFile,
    ::testing::Values(
        FifoCase{"TextRewrite", ARUK, "aruk.txt", "2\n" + kTwoGoods + "\n"},
        FifoCase{"TextReset", DISKMENU, "hdd.TXT", "2\n\n4\n"},
        FifoCase{"TypedRewrite", SIGNCOUNT, "szamok.dat", "szamok.dat\n0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stops
