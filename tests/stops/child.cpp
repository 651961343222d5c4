/*
 * Runs a program under test in a child process. Its standard input and output become pipes, a
 * pseudo-terminal, closed descriptors, /dev/full or a pipe with no reader. Drain gathers the
 * output without blocking into output_text_, which the wait calls rely on. Each wait gives up
 * after kPatience. The destructor kills and reaps a child that is still running. ScratchDir makes
 * a temporary directory and removes it with its contents.
 */
#include "tests/stops/child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace stops {
namespace {

using Clock = std::chrono::steady_clock;
// After this, WaitUntilReading and WaitForText return false and Wait returns -1.
constexpr auto kPatience = std::chrono::seconds(10);

void SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child: the limits, the directory, then the program.
[[noreturn]] void Exec(const Setup& setup) {
  SetLimit(RLIMIT_CORE, 0);  // a quit signal leaves no core file behind
  if (setup.file_size_limit >= 0)
    SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(setup.file_size_limit));
  // The child exits with 126 when chdir fails and 127 when execl fails, so Wait's status can tell
  // the two apart.
  if (chdir(setup.work_dir.c_str()) != 0) _exit(126);
  execl(setup.program.c_str(), setup.program.c_str(), nullptr);
  _exit(127);
}

// In the child: descriptor `fd` becomes the stream `kind`, whose pipe end
// (if any) is `end`.
void Attach(int fd, Stream kind, int end) {
  switch (kind) {
    case Stream::kPipe: dup2(end, fd); break;
    case Stream::kClosed: close(fd); break;
    // Every write to /dev/full fails with ENOSPC.
    case Stream::kFull: {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, fd);
      break;
    }
    // The read end is closed at once, so the program's writes meet a pipe without a reader
    // (SIGPIPE, or EPIPE if the signal is ignored).
    case Stream::kBroken: {
      int p[2];
      if (pipe(p) == 0) {
        close(p[0]);
        dup2(p[1], fd);
      }
      break;
    }
    // Nothing to do here: the constructor takes the forkpty branch whenever either stream is a
    // terminal.
    case Stream::kTerminal: break;
  }
}

// The state is the character two places after the last ')', because the command name in
// parentheses may itself hold ')' or blanks. For example, "12 (a) b) S 1" gives 'S'. An unreadable
// file gives '?'.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2]
                                                               : '?';
}

// Counts occurrences that do not overlap, so "aa" in "aaa" counts once.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

}  // namespace

Child::Child(const Setup& setup) {
  if (setup.input == Stream::kTerminal || setup.output == Stream::kTerminal) {
    int master = -1;
    // With a pseudo-terminal, both streams share the master descriptor.
    pid_ = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid_ == 0) Exec(setup);
    input_ = output_ = master;
  } else {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // O_CLOEXEC keeps the parent's pipe ends out of the executed program, and the copies that dup2
    // makes do not carry the flag.
    if (setup.input == Stream::kPipe && pipe2(in, O_CLOEXEC) != 0) return;
    if (setup.output == Stream::kPipe && pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      Attach(STDIN_FILENO, setup.input, in[0]);
      Attach(STDOUT_FILENO, setup.output, out[1]);
      Exec(setup);
    }
    // The parent closes the child's ends, so a read on output_ sees the end once every writer has
    // gone.
    if (in[0] >= 0) close(in[0]);
    if (out[1] >= 0) close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  // Non-blocking, so Drain's read after poll never hangs.
  if (output_ >= 0) fcntl(output_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
  // WNOHANG returns 0 only while the child still runs. Only then is it killed and reaped, so no
  // zombie is left.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // With a terminal, input_ and output_ are the same descriptor, which must be closed just once.
  if (input_ >= 0 && input_ != output_) close(input_);
  if (output_ >= 0) close(output_);
}

void Child::Type(const std::string& bytes) {
  if (write(input_, bytes.data(), bytes.size()) < 0) return;
}

void Child::EndInput() {
  close(input_);
  input_ = -1;
}

void Child::HangUp() {
  close(output_);
  input_ = output_ = -1;
}

void Child::Drain(int timeout_ms) {
  if (output_ < 0) return;
  pollfd p{output_, POLLIN, 0};
  // The first poll waits up to timeout_ms. Once data has come, the timeout drops to 0, so Drain
  // reads what is already there and returns when nothing more is waiting or the read reports the
  // end or an error.
  while (poll(&p, 1, timeout_ms) > 0) {
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return;
    output_text_.append(buffer, static_cast<std::size_t>(got));
    timeout_ms = 0;
  }
}

bool Child::WaitUntilReading() {
  const auto deadline = Clock::now() + kPatience;
  // It takes three successive 20 ms looks at a sleeping process with its input all taken, so a
  // single momentary 'S' does not count.
  int calm = 0;  // successive looks that found it waiting with input read
  while (Clock::now() < deadline && calm < 3) {
    Drain(20);
    int unread = 0;
    // FIONREAD gives the bytes written to input_ that the program has not read yet.
    ioctl(input_, FIONREAD, &unread);
    calm = unread == 0 && ProcessState(pid_) == 'S' ? calm + 1 : 0;
  }
  return calm == 3;
}

bool Child::WaitForText(const std::string& text, int count) {
  const auto deadline = Clock::now() + kPatience;
  while (CountOf(output_text_, text) < count && Clock::now() < deadline)
    Drain(50);
  return CountOf(output_text_, text) >= count;
}

int Child::Wait() {
  const auto deadline = Clock::now() + kPatience;
  int status = 0;
  while (Clock::now() < deadline) {
    // Output is drained while waiting, so a program blocked on a full output pipe can go on and
    // exit. pid_ is cleared so the destructor does not kill or reap it again.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return status;
    }
    Drain(20);
  }
  return -1;
}

const std::string& Child::Output() {
  // Picks up whatever has arrived since the last drain, without waiting.
  Drain(0);
  return output_text_;
}

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/stops-XXXXXX";
  // mkdtemp fills in the Xs in place. On failure, path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace stops
