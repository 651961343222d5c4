#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/transcript/runner.h"
#include "tools/transcript/scratch.h"
#include "tools/transcript/windows_text.h"

namespace transcript {
namespace {

namespace fs = std::filesystem;

// Time limits are long: under Wine on a busy machine a program may take
// seconds to start. No test depends on how long anything takes.
constexpr std::chrono::milliseconds kPatient{120000};

// The test program, which sits next to this test.
std::string Child() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return Utf8(
      (fs::path(self).parent_path() / "runner_windows_child.exe").wstring());
}

// A run of the test program with these commands (its last word is the
// request's program, the others its launcher: the runner quotes them all).
RunRequest Request(std::vector<std::string> commands) {
  RunRequest request;
  request.emulator = {Child()};
  request.emulator.insert(request.emulator.end(), commands.begin(),
                          commands.end());
  request.program = request.emulator.back();
  request.emulator.pop_back();
  request.timeout = kPatient;
  return request;
}

struct Exchange {
  std::string name;
  std::vector<std::string> commands;
  std::string input;
  std::string output;
  std::size_t errors;  // bytes on standard error
  int exit_code;
};

class RunnerWindowsExchange : public testing::TestWithParam<Exchange> {};

TEST_P(RunnerWindowsExchange, KeepsOutputErrorsAndExitCodeApart) {
  const Exchange& e = GetParam();
  RunRequest request = Request(e.commands);
  request.input = e.input;
  const RunResult r = RunProgram(request);
  ASSERT_EQ(r.start_error, "");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.output, e.output);
  EXPECT_EQ(r.errors, std::string(e.errors, 'e'));
  EXPECT_EQ(r.exit_code, e.exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerWindowsExchange,
    testing::Values(
        Exchange{"Apart",
                 {"out", "hello", "err", "4", "exit", "3"},
                 "",
                 "hello",
                 4,
                 3},
        Exchange{
            "Input", {"cat"}, "line 1\nline 2\n", "line 1\nline 2\n", 0, 0},
        // An input larger than a pipe holds, and stderr filled while the
        // runner would be reading stdout: neither may stall the run.
        Exchange{"LongInput",
                 {"cat"},
                 std::string(1 << 20, 'i'),
                 std::string(1 << 20, 'i'),
                 0,
                 0},
        Exchange{"FullStderr",
                 {"err", "1000000", "out", "done"},
                 "",
                 "done",
                 1000000,
                 0},
        // An exit code beyond a byte, as a crash gives one.
        Exchange{"CrashCode", {"exit", "-1073741819"}, "", "", 0, -1073741819}),
    [](const testing::TestParamInfo<Exchange>& info) {
      return info.param.name;
    });

TEST(RunnerWindows, PassesEveryWordIntact) {
  const std::vector<std::string> words = {
      "plain",         "two words",  "",
      "say \"hi\"",    "trailing\\", "a\\\\b",
      "back\\\"quote", "tab\there",  "árvíztűrő tükörfúrógép",
      "end \\\\"};
  std::vector<std::string> commands = {"args"};
  commands.insert(commands.end(), words.begin(), words.end());
  const RunResult r = RunProgram(Request(commands));
  ASSERT_EQ(r.start_error, "");
  std::string expected;
  for (const std::string& word : words) expected += word + "\n";
  EXPECT_EQ(r.output, expected);
}

TEST(RunnerWindows, RunsInTheWorkingDirectory) {
  const ScratchDir dir = MakeScratchDir();
  ASSERT_EQ(dir.error, "");
  RunRequest request = Request({"touch", "made.txt"});
  request.work_dir = dir.path.string();
  const RunResult r = RunProgram(request);
  EXPECT_EQ(r.start_error, "");
  EXPECT_TRUE(fs::exists(dir.path / "made.txt"));
  fs::remove_all(dir.path);
}

// A user's folder for temporary files may have any letters in its name.
TEST(RunnerWindows, RunsInAScratchFolderOfAHungarianUser) {
  const fs::path home =
      fs::temp_directory_path() / L"Kov\u00e1cs \u0150d\u00f6n";
  fs::create_directories(home);
  std::wstring old_tmp(MAX_PATH, L'\0');
  old_tmp.resize(::GetEnvironmentVariableW(L"TMP", old_tmp.data(), MAX_PATH));
  ::SetEnvironmentVariableW(L"TMP", home.c_str());
  const ScratchDir dir = MakeScratchDir();
  ::SetEnvironmentVariableW(L"TMP",
                            old_tmp.empty() ? nullptr : old_tmp.c_str());
  ASSERT_EQ(dir.error, "");
  EXPECT_EQ(dir.path.parent_path(), home);
  RunRequest request = Request({"touch", "made.txt"});
  request.work_dir = dir.path.string();
  EXPECT_EQ(RunProgram(request).start_error, "");
  EXPECT_TRUE(fs::exists(dir.path / "made.txt"));
  fs::remove_all(home);
}

// Whether process `id` ends within a generous while (or is gone already).
bool Ends(const std::string& id) {
  const HANDLE process =
      ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(id)));
  if (process == nullptr) return true;
  const bool ended = ::WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

TEST(RunnerWindows, TimeoutEndsTheProgramAndWhatItStarted) {
  RunRequest request = Request({"spawn", "hang"});
  request.timeout = std::chrono::milliseconds(5000);
  const RunResult r = RunProgram(request);
  ASSERT_EQ(r.start_error, "");
  EXPECT_TRUE(r.timed_out);
  ASSERT_FALSE(r.output.empty());
  EXPECT_TRUE(Ends(r.output));
  EXPECT_EQ(r.descendants_killed, 1);
}

// A process the program leaves behind holds the output pipe open; the run
// still ends with the program.
TEST(RunnerWindows, EndsWhatTheProgramLeftRunning) {
  const RunResult r = RunProgram(Request({"spawn", "exit", "7"}));
  ASSERT_EQ(r.start_error, "");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 7);
  ASSERT_FALSE(r.output.empty());
  EXPECT_TRUE(Ends(r.output));
  EXPECT_EQ(r.descendants_killed, 1);
}

TEST(RunnerWindows, StopsAtTheOutputCap) {
  RunRequest request = Request({"flood"});
  request.output_cap = 10000;
  const RunResult r = RunProgram(request);
  ASSERT_EQ(r.start_error, "");
  EXPECT_TRUE(r.output_capped);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.output, std::string(10000, 'x'));
}

TEST(RunnerWindows, OutputUpToTheCapIsNotCapped) {
  RunRequest request = Request({"out", "12345"});
  request.output_cap = 5;
  const RunResult r = RunProgram(request);
  EXPECT_FALSE(r.output_capped);
  EXPECT_EQ(r.output, "12345");
}

TEST(RunnerWindows, SaysWhyAProgramCannotStart) {
  RunRequest request;
  request.program = Child() + ".missing.exe";
  const RunResult r = RunProgram(request);
  EXPECT_NE(r.start_error.find("cannot start"), std::string::npos)
      << r.start_error;
}

TEST(RunnerWindows, RefusesATerminal) {
  RunRequest request = Request({"exit", "0"});
  request.mode = Mode::kTty;
  EXPECT_NE(RunProgram(request).start_error, "");
}

}  // namespace
}  // namespace transcript
