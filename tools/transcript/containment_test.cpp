// Contained runs of programs that misbehave on purpose (checker/zoo/hostile):
// each run ends within its limits and leaves nothing running behind.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/transcript/runner.h"

namespace transcript {

// Shows test parameters as "pipe" and "tty".
void PrintTo(Mode mode, std::ostream* out) { *out << ModeName(mode); }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh directory for one run, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (fs::temp_directory_path() / "contain.XXXXXX").string();
    path_ = ::mkdtemp(name.data());
    fs::permissions(path_, fs::perms(0755));
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

RunRequest Contained(const char* program, const ScratchDir& dir, Mode mode) {
  RunRequest r;
  r.program = program;
  r.work_dir = dir.path().string();
  r.mode = mode;
  r.contain = true;
  return r;
}

// The processes whose numbers the program wrote to `file` must be gone:
// not running, and not left as zombies either.
void ExpectGone(const fs::path& file) {
  std::ifstream in(file);
  int count = 0;
  for (int pid; in >> pid; ++count) {
    EXPECT_EQ(::kill(pid, 0), -1) << "process " << pid << " survived";
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_GT(count, 0) << "no process numbers in " << file;
}

constexpr std::size_t kCap = 1 << 20;
constexpr std::uint64_t kFileLimit = 3 << 19;  // 1.5 MiB
constexpr std::uint64_t kMemoryLimit = 256 << 20;

struct HostileCase {
  const char* name;
  const char* program;
  std::vector<std::string> emulator = {};
  // A program that should end by itself gets far more time than it needs,
  // so that a run waiting for something it left behind would show.
  std::chrono::milliseconds timeout = 60s;
  std::size_t output_cap = 0;
  std::uint64_t file_size_limit = 0;
  std::uint64_t memory_limit = 0;
  // The end the run reports.
  bool timed_out = false;
  bool output_capped = false;
  int exit_code = -1;
  int signal = 0;
  int descendants_killed = 0;
  const char* pid_file = nullptr;  // names processes that must be gone
  // Anything more the case is about.
  void (*check)(const RunResult&, const fs::path& dir) = nullptr;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const HostileCase kHostile[] = {
    {.name = "double_fork",
     .program = HOSTILE_DOUBLE_FORK,
     .exit_code = 0,
     .descendants_killed = 1,
     .pid_file = "grandchild.pid",
     .check = [](const RunResult& r,
                 const fs::path&) { EXPECT_EQ(r.output, "done\n"); }},
    {.name = "child_never_exits",
     .program = HOSTILE_CHILD_NEVER_EXITS,
     .exit_code = 0,
     .descendants_killed = 1,
     .pid_file = "child.pid",
     .check = [](const RunResult& r,
                 const fs::path&) { EXPECT_EQ(r.output, "parent done\n"); }},
    {.name = "process_tree",
     .program = HOSTILE_PROCESS_TREE,
     .exit_code = 0,
     .descendants_killed = 39,
     .pid_file = "tree.pids"},
    {.name = "endless_output",
     .program = HOSTILE_ENDLESS_OUTPUT,
     .output_cap = kCap,
     .output_capped = true,
     .signal = SIGKILL,
     .check =
         [](const RunResult& r, const fs::path&) {
           ASSERT_EQ(r.output.size(), kCap);
           EXPECT_EQ(r.output.substr(0, 21), "all work and no play\n");
         }},
    {.name = "endless_errors",
     .program = HOSTILE_ENDLESS_OUTPUT,
     .emulator = {"sh", "-c", "exec \"$1\" >&2", "sh"},
     .output_cap = kCap,
     .output_capped = true,
     .signal = SIGKILL,
     .check =
         [](const RunResult& r, const fs::path&) {
           EXPECT_EQ(r.errors.size(), kCap);
           EXPECT_EQ(r.output, "");
         }},
    {.name = "big_file",
     .program = HOSTILE_BIG_FILE,
     .file_size_limit = kFileLimit,
     .signal = SIGXFSZ,
     .check =
         [](const RunResult&, const fs::path& dir) {
           const auto size = fs::file_size(dir / "big.dat");
           EXPECT_GT(size, 0u);
           EXPECT_LE(size, kFileLimit);
         }},
    {.name = "allocates",
     .program = HOSTILE_ALLOCATES,
     .memory_limit = kMemoryLimit,
     .exit_code = 0,
     .check =
         [](const RunResult& r, const fs::path&) {
           EXPECT_LT(std::stoull(r.output), kMemoryLimit >> 20) << r.output;
         }},
    // The CPU time tells a program that loops from one that waits: the
    // bounds are far apart so that a busy machine does not matter.
    {.name = "busy_loop",
     .program = HOSTILE_BUSY_LOOP,
     .timeout = 2s,
     .timed_out = true,
     .signal = SIGKILL,
     .check = [](const RunResult& r,
                 const fs::path&) { EXPECT_GT(r.cpu_time, 200ms); }},
    {.name = "waits_for_input",
     .program = HOSTILE_WAITS_FOR_INPUT,
     .timeout = 2s,
     .timed_out = true,
     .signal = SIGKILL,
     .check = [](const RunResult& r,
                 const fs::path&) { EXPECT_LT(r.cpu_time, 100ms); }},
};

class RunnerHostileTest
    : public testing::TestWithParam<std::tuple<HostileCase, Mode>> {};

INSTANTIATE_TEST_SUITE_P(
    Zoo, RunnerHostileTest,
    testing::Combine(testing::ValuesIn(kHostile), testing::ValuesIn(kModes)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             std::string(ModeName(std::get<1>(info.param)));
    });

TEST_P(RunnerHostileTest, EndsWithinItsLimitsAndLeavesNothingBehind) {
  const auto& [c, mode] = GetParam();
  const ScratchDir dir;
  RunRequest request = Contained(c.program, dir, mode);
  request.emulator = c.emulator;
  request.timeout = c.timeout;
  request.output_cap = c.output_cap;
  request.file_size_limit = c.file_size_limit;
  request.memory_limit = c.memory_limit;
  const RunResult r = RunProgram(request);
  EXPECT_EQ(r.start_error, "");
  EXPECT_EQ(r.timed_out, c.timed_out);
  EXPECT_EQ(r.output_capped, c.output_capped);
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.signal, c.signal);
  EXPECT_EQ(r.descendants_killed, c.descendants_killed);
  EXPECT_LT(r.wall_time, 60s);
  if (c.pid_file != nullptr) ExpectGone(dir.path() / c.pid_file);
  if (c.check != nullptr) c.check(r, dir.path());
}

// Runs in parallel each clean up only after themselves: a program that
// takes a while and the runner's own child survive neighbours that leave
// processes behind.
TEST(RunnerContainment, ParallelRunsKillOnlyTheirOwnProcesses) {
  const pid_t own = ::fork();
  if (own == 0) {
    ::pause();
    ::_exit(0);
  }
  const ScratchDir slow_dir, dirs[2];
  // The shell runs the script; the program's path is its unused $1.
  RunRequest slow = Contained(HOSTILE_BUSY_LOOP, slow_dir, Mode::kPipe);
  slow.emulator = {"sh", "-c", "sleep 1; echo survived", "sh"};
  auto slow_run = std::async(std::launch::async, RunProgram, slow);
  const char* const leavers[] = {HOSTILE_DOUBLE_FORK,
                                 HOSTILE_CHILD_NEVER_EXITS};
  for (int round = 0; round < 3; ++round) {
    std::vector<std::future<RunResult>> runs;
    for (int i = 0; i < 2; ++i)
      runs.push_back(std::async(std::launch::async, RunProgram,
                                Contained(leavers[i], dirs[i], Mode::kPipe)));
    for (auto& run : runs) EXPECT_EQ(run.get().descendants_killed, 1);
  }
  const RunResult r = slow_run.get();
  EXPECT_EQ(r.output, "survived\n");
  EXPECT_EQ(r.exit_code, 0);
  // Still running: not even ended and waiting to be reaped.
  EXPECT_EQ(::waitpid(own, nullptr, WNOHANG), 0)
      << "the runner's own child was killed";
  ::kill(own, SIGKILL);
  ::waitpid(own, nullptr, 0);
}

// File permissions bind a program that runs as another user: it cannot
// write to a directory of root's but can write to one of its own.
TEST(RunnerContainment, RunsTheProgramAsAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may switch users";
  constexpr int kNobody = 65534;
  const ScratchDir dir;
  fs::create_directory(dir.path() / "mine");
  ASSERT_EQ(::chown((dir.path() / "mine").c_str(), kNobody, kNobody), 0);
  // The shell runs the script; the program's path is its unused $1.
  RunRequest request = Contained(HOSTILE_BUSY_LOOP, dir, Mode::kPipe);
  request.emulator = {"sh", "-c",
                      "id -u; id -G; (echo x > theirs) 2>/dev/null || echo "
                      "refused; echo x > mine/f && echo written",
                      "sh"};
  request.run_as_uid = request.run_as_gid = kNobody;
  const RunResult r = RunProgram(request);
  EXPECT_EQ(r.start_error, "");
  EXPECT_EQ(r.output, "65534\n65534\nrefused\nwritten\n");
  EXPECT_FALSE(fs::exists(dir.path() / "theirs"));
}

}  // namespace
}  // namespace transcript
