#include "checker/sandbox.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tools/transcript/runner.h"

namespace checker {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with all it holds at the end.
class TempDir {
 public:
  explicit TempDir(const fs::path& parent = fs::temp_directory_path()) {
    std::string name = (parent / "sandbox_test.XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& text,
               fs::perms perms = fs::perms::owner_read |
                                 fs::perms::owner_write) {
  std::ofstream(path) << text;
  fs::permissions(path, perms);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where the word sequence `part` starts in `words`, or words.size().
std::size_t Find(const std::vector<std::string>& words,
                 const std::vector<std::string>& part) {
  return std::search(words.begin(), words.end(), part.begin(), part.end()) -
         words.begin();
}

TEST(SandboxCommand, MakesLinksAgainAndBindsRealFoldersOfTheSystem) {
  TempDir root;
  fs::create_directories(root.path() / "usr/lib");
  fs::create_directory(root.path() / "etc");
  fs::create_directory(root.path() / "lib64");
  fs::create_directory_symlink("usr/lib", root.path() / "lib");
  SandboxLayout layout;
  layout.system_root = root.path().string();
  const std::vector<std::string> words = SandboxCommand(layout);
  const std::string r = root.path().string();
  const std::vector<std::vector<std::string>> present = {
      {"--symlink", "usr/lib", "/lib"},
      {"--ro-bind", r + "/lib64", "/lib64"},
      {"--ro-bind", r + "/usr", "/usr"},
      {"--ro-bind", r + "/etc", "/etc"},
  };
  for (const auto& part : present)
    EXPECT_LT(Find(words, part), words.size()) << part[0] << ' ' << part[2];
  for (const char* absent : {"/bin", "/sbin", "/lib32", "/libx32"})
    EXPECT_EQ(std::count(words.begin(), words.end(), absent), 0) << absent;
}

TEST(SandboxCommand, MountsFoldersBeforeThePathsInsideThem) {
  SandboxLayout layout;
  layout.scratch_dir = "/s/scratch";
  layout.read_only_paths = {"/s/scratch/sub/prog", "/s", "/w/prog"};
  layout.writable_paths = {"/w//"};
  const std::vector<std::string> words = SandboxCommand(layout);
  const std::size_t outer = Find(words, {"--ro-bind", "/s", "/s"});
  const std::size_t scratch =
      Find(words, {"--bind", "/s/scratch", "/s/scratch"});
  const std::size_t inner =
      Find(words, {"--ro-bind", "/s/scratch/sub/prog", "/s/scratch/sub/prog"});
  ASSERT_LT(inner, words.size());
  EXPECT_LT(outer, scratch);
  EXPECT_LT(scratch, inner);
  EXPECT_LT(Find(words, {"--bind", "/w//", "/w//"}),
            Find(words, {"--ro-bind", "/w/prog", "/w/prog"}));
}

TEST(SandboxProbe, WithoutBwrapSaysHowToInstallIt) {
  TempDir empty;
  const SandboxAvailability probe =
      SandboxProbe({}, empty.path().string().c_str());
  EXPECT_FALSE(probe.usable);
  EXPECT_NE(probe.reason.find("apt-get install bubblewrap"), std::string::npos)
      << probe.reason;
}

// A bwrap that cannot make its namespaces, as in a container that forbids
// them: its message is the reason.
TEST(SandboxProbe, GivesBwrapsOwnMessageWhenItCannotStart) {
  TempDir bin;
  WriteFile(bin.path() / "bwrap",
            "#!/bin/sh\n"
            "echo 'bwrap: No permissions to creating new namespace' >&2\n"
            "exit 1\n",
            fs::perms::owner_all);
  const SandboxAvailability probe =
      SandboxProbe({}, bin.path().string().c_str());
  EXPECT_FALSE(probe.usable);
  EXPECT_EQ(probe.reason, "bwrap: No permissions to creating new namespace");
}

// Runs bash scripts through the sandbox, as the checker runs a submission:
// the script is the program (bound read-only), in a scratch folder of its
// own. The folders lie in the current directory, like a teacher's files.
// When that is under /tmp, the folders around the bound paths are made in
// the sandbox's own /tmp, so what a test asserts of them is what the host
// sees.
class SandboxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const SandboxAvailability probe = SandboxProbe();
    if (!probe.usable) GTEST_SKIP() << probe.reason;
    fs::create_directory(scratch_);
    fs::create_directory(submission_);
    layout_.scratch_dir = scratch_.string();
  }

  transcript::RunResult Run(
      const std::string& body,
      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
      bool sandboxed = true) {
    const fs::path script = submission_ / "run.sh";
    WriteFile(script, "#!/bin/bash\n" + body + "\n", fs::perms::owner_all);
    SandboxLayout layout = layout_;
    layout.read_only_paths.push_back(script.string());
    transcript::RunRequest request;
    if (sandboxed) request.emulator = SandboxCommand(layout);
    request.program = script.string();
    request.work_dir = scratch_.string();
    request.timeout = timeout;
    return transcript::RunProgram(request);
  }

  TempDir base_{fs::current_path()};
  fs::path scratch_ = base_.path() / "scratch";
  fs::path submission_ = base_.path() / "submission";
  SandboxLayout layout_;
};

TEST_F(SandboxRun, WritesOnlyInItsScratchFolder) {
  const std::string submission = submission_.string();
  struct Row {
    std::string script;
    std::string want;
  };
  const Row rows[] = {
      {"pwd", scratch_.string() + "\n"},
      {"echo made > made && cat made", "made\n"},
      {"touch /usr/x || echo denied", "denied\n"},
      {"touch /etc/x || echo denied", "denied\n"},
      {"touch /x || echo denied", "denied\n"},
      {"echo more >> " + submission + "/run.sh || echo denied", "denied\n"},
  };
  for (const Row& row : rows) {
    const transcript::RunResult result = Run(row.script);
    EXPECT_EQ(result.output, row.want) << row.script << '\n' << result.errors;
  }
  EXPECT_EQ(ReadFile(scratch_ / "made"), "made\n");
  Run("touch " + submission + "/x");
  EXPECT_FALSE(fs::exists(submission_ / "x"));
}

// A case's file of mode 0444 stays unwritable, as for any ordinary user.
TEST_F(SandboxRun, CannotWriteAReadOnlyFile) {
  WriteFile(
      scratch_ / "fixed.txt", "fixed\n",
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const transcript::RunResult result =
      Run("id -u; echo changed > fixed.txt || echo denied");
  EXPECT_EQ(result.output, std::to_string(kSandboxUser) + "\ndenied\n")
      << result.errors;
  EXPECT_EQ(ReadFile(scratch_ / "fixed.txt"), "fixed\n");
}

TEST_F(SandboxRun, SeesNothingOfTheTeachersFiles) {
  TempDir home{base_.path()};
  WriteFile(home.path() / "other_submission.pas", "secret\n");
  const transcript::RunResult result =
      Run("cat " + (home.path() / "other_submission.pas").string() +
          " || echo hidden\n"
          "ls -d /root /home || echo none");
  EXPECT_EQ(result.output, "hidden\nnone\n") << result.errors;
}

TEST_F(SandboxRun, HasASmallTmpOfItsOwn) {
  TempDir host_tmp;
  // A name no other file in the host's /tmp has: the folder's, made anew.
  const fs::path own = host_tmp.path().string() + ".own";
  layout_.tmp_size = std::size_t{1} << 20;
  const transcript::RunResult result =
      Run("test -e " + host_tmp.path().string() +
          " || echo hidden\n"
          "echo own > " +
          own.string() + " && cat " + own.string() +
          "\n"
          "head -c 2M /dev/zero > /tmp/big || echo full");
  EXPECT_EQ(result.output, "hidden\nown\nfull\n") << result.errors;
  EXPECT_FALSE(fs::exists(own));
}

TEST_F(SandboxRun, ReadsItsOwnPathsAndWritesOnlyTheWritableOnes) {
  fs::create_directory(base_.path() / "prefix");
  WriteFile(submission_ / "data.txt", "data\n");
  layout_.read_only_paths = {(submission_ / "data.txt").string()};
  layout_.writable_paths = {(base_.path() / "prefix").string()};
  layout_.environment = {{"WINEPREFIX", layout_.writable_paths[0]}};
  const transcript::RunResult result =
      Run("cat " + layout_.read_only_paths[0] +
          "\n"
          "echo x >> " +
          layout_.read_only_paths[0] +
          " || echo denied\n"
          "touch \"$WINEPREFIX/reg\" && echo written");
  EXPECT_EQ(result.output, "data\ndenied\nwritten\n") << result.errors;
  EXPECT_TRUE(fs::exists(base_.path() / "prefix/reg"));
}

// A listener on the host's loopback: reachable from an ordinary run, not
// from the sandbox, whose network namespace has a loopback of its own.
TEST_F(SandboxRun, CannotReachTheNetwork) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  ASSERT_EQ(::bind(listener, any, sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, any, &length), 0);
  const std::string script =
      "(echo > /dev/tcp/127.0.0.1/" + std::to_string(ntohs(address.sin_port)) +
      ") 2>/dev/null && echo connected || echo unreachable";
  EXPECT_EQ(Run(script, std::chrono::milliseconds(10000), false).output,
            "connected\n");
  EXPECT_EQ(Run(script).output, "unreachable\n");
  ::close(listener);
}

// The ids of processes whose command line holds `marker`.
std::vector<pid_t> ProcessesWith(const std::string& marker) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string command = ReadFile(entry.path() / "cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    if (command.find(marker) != std::string::npos)
      found.push_back(std::stoi(name));
  }
  return found;
}

// Every process of a run ends with it: one that left the program's session
// and process group when the program ends, and the program itself with all
// it started when the runner kills bwrap at the time limit (the program is
// in a session of its own, out of reach of the runner's group kill).
TEST_F(SandboxRun, LeavesNoProcessBehind) {
  const std::string marker = "1000." + std::to_string(::getpid());
  const std::string start = "setsid sleep " + marker +
                            " </dev/null >/dev/null 2>&1 &\n"
                            "sleep 0.2; kill -0 $! && echo started\n";
  for (const std::string& rest : {std::string(), "sleep " + marker}) {
    const transcript::RunResult result =
        Run(start + rest, std::chrono::milliseconds(1000));
    ASSERT_EQ(result.output, "started\n") << rest << '\n' << result.errors;
    EXPECT_EQ(result.timed_out, !rest.empty());
    std::vector<pid_t> left = ProcessesWith(marker);
    for (int i = 0; i < 20 && !left.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      left = ProcessesWith(marker);
    }
    EXPECT_TRUE(left.empty()) << rest;
    for (pid_t pid : left) ::kill(pid, SIGKILL);
  }
}

}  // namespace
}  // namespace checker
