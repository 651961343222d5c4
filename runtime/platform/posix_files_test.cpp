// The POSIX file layer under both sets of rules it is used with: a system's
// own descriptors (Linux) and a host's streams with the module's own lock
// table (WebAssembly).
#include "runtime/platform/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace rt::detail::platform::posix {
namespace {

namespace fs = std::filesystem;

// The lock hooks, keeping the identities of the files open, as a host
// without file locks of its own does.
struct Locked {
  int fd;
  dev_t device;
  ino_t inode;
};
std::vector<Locked> locked;

bool TableLock(int fd, const struct stat& st) {
  for (const Locked& l : locked)
    if (l.device == st.st_dev && l.inode == st.st_ino) return false;
  locked.push_back({fd, st.st_dev, st.st_ino});
  return true;
}

void TableUnlock(int fd) {
  std::erase_if(locked, [fd](const Locked& l) { return l.fd == fd; });
}

struct RuleSet {
  const char* name;
  FileRules rules;
};
const RuleSet kRuleSets[] = {
    {"descriptors", {O_CLOEXEC | O_NONBLOCK, TableLock, TableUnlock, false}},
    {"host streams", {0, TableLock, TableUnlock, true}},
};

// Each test runs in a fresh directory of its own.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do
      dir_ = fs::temp_directory_path() / ("rtposix" + std::to_string(random()));
    while (!fs::create_directory(dir_));
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    EXPECT_TRUE(locked.empty()) << "a lock outlived its file";
    locked.clear();
  }
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::uintmax_t SizeOf(const std::string& name) {
    return fs::file_size(name);
  }

  fs::path dir_, old_;
};

TEST_F(PosixFiles, RefusedOpens) {
  fs::create_directory("dir");
  Put("readonly", "x");
  fs::permissions("readonly", fs::perms::owner_read | fs::perms::group_read |
                                  fs::perms::others_read);
  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  struct Case {
    const char* name;
    Access access;
    Creation creation;
    OsError error;
  };
  const Case cases[] = {
      {"missing", Access::kRead, Creation::kOpenExisting,
       OsError::kFileNotFound},
      {"nodir/missing", Access::kRead, Creation::kOpenExisting,
       OsError::kPathNotFound},
      {"nodir\\new", Access::kWrite, Creation::kCreateAlways,
       OsError::kPathNotFound},
      {"dir", Access::kRead, Creation::kOpenExisting, OsError::kAccessDenied},
      {"readonly", Access::kWrite, Creation::kCreateAlways,
       OsError::kAccessDenied},
      // Neither waits for a peer.
      {"fifo", Access::kRead, Creation::kOpenExisting, OsError::kAccessDenied},
      {"fifo", Access::kWrite, Creation::kCreateAlways, OsError::kAccessDenied},
  };
  for (const RuleSet& set : kRuleSets)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(set.name) + ": " + c.name);
      const OpenResult r = Open(c.name, c.access, c.creation, set.rules);
      EXPECT_EQ(r.handle, kNoHandle);
      EXPECT_EQ(r.error, c.error);
    }
  EXPECT_EQ(SizeOf("readonly"), 1u);
}

// A refused rewrite leaves the content to the file's holder; once it is
// closed, the rewrite empties the file.
TEST_F(PosixFiles, AnOpenFileIsLockedUntilItIsClosed) {
  for (const RuleSet& set : kRuleSets) {
    SCOPED_TRACE(set.name);
    Put("data", "abc");
    const OpenResult first =
        Open("data", Access::kRead, Creation::kOpenExisting, set.rules);
    ASSERT_EQ(first.error, OsError::kNone);
    const OpenResult second =
        Open("data", Access::kWrite, Creation::kCreateAlways, set.rules);
    EXPECT_EQ(second.error, OsError::kSharingViolation);
    EXPECT_EQ(SizeOf("data"), 3u);
    Close(first.handle, set.rules);
    const OpenResult third =
        Open("data", Access::kWrite, Creation::kCreateAlways, set.rules);
    ASSERT_EQ(third.error, OsError::kNone);
    EXPECT_EQ(SizeOf("data"), 0u);
    Close(third.handle, set.rules);
  }
}

// Devices are data files too: they are neither locked nor emptied.
TEST_F(PosixFiles, ADeviceOpensForRewritingAsOftenAsAsked) {
  for (const RuleSet& set : kRuleSets) {
    SCOPED_TRACE(set.name);
    const OpenResult a =
        Open("/dev/null", Access::kWrite, Creation::kCreateAlways, set.rules);
    const OpenResult b =
        Open("/dev/null", Access::kWrite, Creation::kCreateAlways, set.rules);
    EXPECT_EQ(a.error, OsError::kNone);
    EXPECT_EQ(b.error, OsError::kNone);
    Close(a.handle, set.rules);
    Close(b.handle, set.rules);
  }
}

// A file opened without waiting for a peer waits again for its reads and
// writes, and the open flags stay on the descriptor.
TEST_F(PosixFiles, TheOpenFlagsOfTheRulesApply) {
  Put("data", "");
  for (const RuleSet& set : kRuleSets) {
    SCOPED_TRACE(set.name);
    const OpenResult r =
        Open("data", Access::kReadWrite, Creation::kOpenExisting, set.rules);
    ASSERT_EQ(r.error, OsError::kNone);
    const int fd = static_cast<int>(r.handle);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0,
              (set.rules.openFlags & O_CLOEXEC) != 0);
    Close(r.handle, set.rules);
  }
}

TEST_F(PosixFiles, SizeAndPosition) {
  Put("data", "12345");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  for (const RuleSet& set : kRuleSets) {
    SCOPED_TRACE(set.name);
    const OpenResult r =
        Open("data", Access::kRead, Creation::kOpenExisting, set.rules);
    ASSERT_EQ(r.error, OsError::kNone);
    char two[2];
    ASSERT_EQ(ReadFile(r.handle, two, 2).bytes, 2u);
    EXPECT_EQ(FileSize(r.handle, set.rules).value, 5u);
    EXPECT_EQ(FilePosition(r.handle, set.rules).value, 2u);
    EXPECT_EQ(FilePosition(pipeEnds[0], set.rules).error,
              OsError::kInvalidFunction);
    Close(r.handle, set.rules);
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  // A host's standard streams are no files of the module's.
  const FileRules& host = kRuleSets[1].rules;
  for (Handle standard : {0, 1, 2}) {
    EXPECT_EQ(FileSize(standard, host).error, OsError::kInvalidFunction);
    EXPECT_EQ(FilePosition(standard, host).error, OsError::kInvalidFunction);
  }
}

void Ignore(int) {}

// A read waiting on an empty pipe and a write waiting on a full one are
// interrupted by signals (their handler does not restart calls) until the
// other side moves; neither gives up. Whenever the signals land, the bytes
// must arrive whole.
TEST_F(PosixFiles, InterruptedReadsAndWritesGoOn) {
  struct sigaction sa {};
  struct sigaction old {};
  sa.sa_handler = Ignore;
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::size_t capacity =
      static_cast<std::size_t>(fcntl(ends[1], F_GETPIPE_SZ));
  // Signals the waiting thread a few times, then lets it go on.
  const pthread_t waiter = pthread_self();
  auto interrupt = [waiter](auto release) {
    return std::thread([waiter, release] {
      for (int i = 0; i < 10; ++i) {
        pthread_kill(waiter, SIGUSR1);
        usleep(1000);
      }
      release();
    });
  };

  char byte = 0;
  std::thread writer = interrupt([&] { ASSERT_EQ(write(ends[1], "r", 1), 1); });
  const IoResult in = ReadFile(ends[0], &byte, 1);
  writer.join();
  EXPECT_EQ(in.error, OsError::kNone);
  EXPECT_EQ(in.bytes, 1u);
  EXPECT_EQ(byte, 'r');

  const std::string full(capacity, 'f');
  ASSERT_EQ(write(ends[1], full.data(), full.size()),
            static_cast<ssize_t>(full.size()));
  std::thread reader = interrupt([&] {
    std::string drained(capacity + 3, '\0');
    std::size_t got = 0;
    while (got < drained.size()) {
      const ssize_t n =
          ::read(ends[0], drained.data() + got, drained.size() - got);
      ASSERT_GT(n, 0);
      got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(drained.substr(capacity), "abc");
  });
  const IoResult out = WriteAll(ends[1], "abc", 3);
  reader.join();
  EXPECT_EQ(out.error, OsError::kNone);
  EXPECT_EQ(out.bytes, 3u);
  close(ends[0]);
  close(ends[1]);
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
}  // namespace rt::detail::platform::posix
