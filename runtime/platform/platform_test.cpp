// The contracts of the platform layer's reads and writes.
#include "runtime/platform/platform.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace rt::detail::platform {
namespace {

// Everything Read delivers in reads of `size` bytes, up to the end.
std::string ReadAll(Handle handle, std::size_t size) {
  std::string bytes;
  char buffer[64];
  for (;;) {
    const IoResult r = Read(handle, buffer, size);
    EXPECT_EQ(r.error, OsError::kNone);
    EXPECT_LE(r.bytes, size);
    // Zero bytes with no error is the end of input, so the loop stops only there; the buffer holds
    // 64 bytes, so `size` must not exceed 64.
    if (r.bytes == 0) return bytes;
    bytes.append(buffer, r.bytes);
  }
}

TEST(PlatformRead, ATerminalLineComesWithCrLfEvenOneByteAtATime) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string typed = "ab\n";
  ASSERT_EQ(write(master, typed.data(), typed.size()), 3);
  std::string got;
  char c;
  // Read widens the typed "ab\n" to "ab\r\n", four bytes: the first one-byte read takes the whole
  // line in and holds the other three for the next reads.
  for (int i = 0; i < 4; ++i) {
    const IoResult r = Read(slave, &c, 1);
    ASSERT_EQ(r.error, OsError::kNone);
    ASSERT_EQ(r.bytes, 1u);
    got.push_back(c);
  }
  EXPECT_EQ(got, "ab\r\n");
  close(slave);
  close(master);
}

TEST(PlatformRead, APipeWhoseWriterHasGoneEndsAfterItsBytes) {
  // Sizes 1 and 2 split "hello" over several reads; 64 takes it in one.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "hello", 5), 5);
    close(fds[1]);
    EXPECT_EQ(ReadAll(fds[0], size), "hello") << size;
    close(fds[0]);
  }
}

TEST(PlatformRead, AHandleNotOpenForReadingIsAnError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char c;
  // The write end of a pipe cannot be read, so the read must fail with an error rather than report
  // the end of input.
  EXPECT_EQ(Read(fds[1], &c, 1).error, OsError::kInvalidHandle);
  close(fds[0]);
  close(fds[1]);
}

TEST(PlatformWriteDeathTest, APipeWithoutReaderFailsTheWriteOnceHandlersAreIn) {
  // The body runs in a child process: exit code 0 means the write came back failed, where an
  // unhandled SIGPIPE would have killed the child, and 99 means the fault handler ran.
  EXPECT_EXIT(
      {
        InstallFaultHandler([](const Fault&) { ExitProcess(99); });
        int fds[2];
        if (pipe(fds) != 0) ExitProcess(1);
        close(fds[0]);
        const IoResult r = Write(fds[1], "x", 1);
        ExitProcess(r.bytes == 0 && r.error != OsError::kNone ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rt::detail::platform
