#include "tools/transcript/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/common/start.h"

namespace transcript {

namespace {

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
};

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Both ends close on exec; the child moves its ends to 0, 1 and 2.
bool MakePipe(Pipe& p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  p.read = Fd(fds[0]);
  p.write = Fd(fds[1]);
  return true;
}

void SetNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Descriptors 0, 1 and 2 must be in use, or new pipe ends could get those
// numbers and be lost when the child moves its ends there.
void KeepStandardDescriptorsTaken() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", O_RDWR);
}

// Sets up a pseudo-terminal the way the programs expect a console: line
// input with the usual editing keys, no echo (the input is not part of the
// output), and output bytes passed on unchanged (CR LF stays CR LF).
std::string OpenTerminal(Fd& master, Fd& slave) {
  master = Fd(::posix_openpt(O_RDWR | O_NOCTTY));
  if (!master.open()) return Errno("posix_openpt");
  ::fcntl(master.get(), F_SETFD, FD_CLOEXEC);
  if (::grantpt(master.get()) != 0) return Errno("grantpt");
  if (::unlockpt(master.get()) != 0) return Errno("unlockpt");
  char name[128];
  if (::ptsname_r(master.get(), name, sizeof name) != 0)
    return Errno("ptsname");
  slave = Fd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave.open()) return Errno(name);
  termios t{};
  if (::tcgetattr(slave.get(), &t) != 0) return Errno("tcgetattr");
  t.c_lflag |= ICANON;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
  t.c_oflag &= ~(OPOST | ONLCR);
  t.c_cc[VEOF] = 4;
  if (::tcsetattr(slave.get(), TCSANOW, &t) != 0) return Errno("tcsetattr");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(slave.get(), TIOCSWINSZ, &size);
  return {};
}

// The steps of preparing the child, as the start helper reports them.
constexpr int kEnterDirStep = 1;
constexpr int kHeapLimitStep = 2;

enum class ReadState { kData, kNothingYet, kEnd };

// Reads what is available. The end is end of file, or for a terminal
// master EIO: no slave side is open any more.
ReadState ReadSome(int fd, std::string& into) {
  char buf[65536];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) {
    into.append(buf, static_cast<std::size_t>(n));
    return ReadState::kData;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR))
    return ReadState::kNothingYet;
  return ReadState::kEnd;
}

// Takes what is buffered now, without waiting for more.
void Drain(int fd, std::string& into) {
  while (ReadSome(fd, into) == ReadState::kData) {
  }
}

// The executable to start for a command name: as given when it holds a
// slash (made absolute, as the program starts in another directory), else
// the first match on the search path.
std::string FindCommand(const std::string& name, const char* path) {
  if (name.find('/') != std::string::npos)
    return std::filesystem::absolute(name).string();
  if (path == nullptr) return name;
  std::string_view dirs = path;
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return name;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  RunResult result;
  KeepStandardDescriptorsTaken();
  // A program that stops reading must not end this process.
  ::signal(SIGPIPE, SIG_IGN);

  const bool tty = request.mode == Mode::kTty;
  std::string input = request.input;
  Fd master, slave;
  Pipe in, out, err;
  if (tty) {
    result.start_error = OpenTerminal(master, slave);
    if (!result.start_error.empty()) return result;
    input += input.ends_with('\n') ? "\x04" : "\x04\x04";
  } else if (!MakePipe(in) || !MakePipe(out)) {
    result.start_error = Errno("pipe");
    return result;
  }
  if (!MakePipe(err)) {
    result.start_error = Errno("pipe");
    return result;
  }

  // Everything the child needs is made before fork: after it, the child
  // only makes system calls.
  const char* path = std::getenv("PATH");
  std::vector<std::string> command = request.emulator;
  command.push_back(request.program);
  // The environment is the program's own, so the first word is looked up in
  // the search path here.
  command.front() = FindCommand(command.front(), path);
  const std::string& executable = command.front();
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string path_var =
      std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::vector<char*> envp = {path_var.data(), nullptr};

  auto prepare = [&]() -> int {
    if (tty) {
      // A session of its own, with the terminal as controlling terminal.
      ::setsid();
      ::ioctl(slave.get(), TIOCSCTTY, 0);
      ::dup2(slave.get(), 0);
      ::dup2(slave.get(), 1);
    } else {
      ::setpgid(0, 0);
      ::dup2(in.read.get(), 0);
      ::dup2(out.write.get(), 1);
    }
    ::dup2(err.write.get(), 2);
    if (::chdir(request.work_dir.c_str()) != 0) return kEnterDirStep;
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (request.heap_limit > 0) {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = request.heap_limit;
      if (::setrlimit(RLIMIT_DATA, &limit) != 0) return kHeapLimitStep;
    }
    return tools::kExecStep;
  };
  tools::StartRequest start;
  start.prepare = prepare;
  start.argv = argv.data();
  start.envp = envp.data();
  const tools::Started started = tools::StartProgram(start);
  const pid_t pid = started.pid;
  // Only the child keeps the slave side and the far pipe ends open, so that
  // end of file (EIO on the master) comes when it is gone.
  slave.Close();
  in.read.Close();
  out.write.Close();
  err.write.Close();
  if (started.failed) {
    errno = started.failure.error;
    switch (started.failure.step) {
      case tools::kForkStep: result.start_error = Errno("fork"); break;
      case kEnterDirStep:
        result.start_error = Errno("cannot enter " + request.work_dir);
        break;
      case kHeapLimitStep:
        result.start_error = Errno("cannot limit the heap");
        break;
      default: result.start_error = Errno("cannot start " + executable);
    }
    return result;
  }

  Fd& out_fd = tty ? master : out.read;
  Fd& in_fd = tty ? master : in.write;
  SetNonBlocking(out_fd.get());
  SetNonBlocking(err.read.get());
  if (!tty) SetNonBlocking(in.write.get());

  std::size_t written = 0;
  bool feeding = true;  // input still to be written
  auto stop_feeding = [&] {
    feeding = false;
    if (!tty) in.write.Close();  // end of file for a pipe
  };
  if (input.empty()) stop_feeding();
  bool out_open = true, err_open = true, exited = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + request.timeout;

  while (true) {
    if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      // Whatever it left running would keep the output open.
      ::kill(-pid, SIGKILL);
      if (feeding) stop_feeding();
    }
    if (exited && !out_open && !err_open) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
      if (!exited) ::waitpid(pid, &status, 0);
      if (out_open) Drain(out_fd.get(), result.output);
      if (err_open) Drain(err.read.get(), result.errors);
      break;
    }

    pollfd fds[3];
    int n = 0;
    int out_slot = -1, err_slot = -1, in_slot = -1;
    if (out_open) {
      out_slot = n;
      fds[n++] = {out_fd.get(),
                  static_cast<short>(POLLIN | (tty && feeding ? POLLOUT : 0)),
                  0};
    }
    if (err_open) {
      err_slot = n;
      fds[n++] = {err.read.get(), POLLIN, 0};
    }
    if (!tty && feeding) {
      in_slot = n;
      fds[n++] = {in_fd.get(), POLLOUT, 0};
    }
    // While the child runs, look at it now and then; its end shows only
    // through waitpid.
    const int wait_ms = static_cast<int>(
        exited ? left.count() : std::min<long long>(left.count(), 10));
    if (::poll(fds, static_cast<nfds_t>(n), wait_ms) < 0) {
      if (errno == EINTR) continue;
      result.start_error = Errno("poll");
      ::kill(-pid, SIGKILL);
      if (!exited) ::waitpid(pid, &status, 0);
      return result;
    }

    auto writable = [&](int slot) {
      return slot >= 0 && (fds[slot].revents & (POLLOUT | POLLERR)) != 0;
    };
    if (feeding && (writable(in_slot) || (tty && writable(out_slot)))) {
      const ssize_t w =
          ::write(in_fd.get(), input.data() + written, input.size() - written);
      if (w > 0)
        written += static_cast<std::size_t>(w);
      else if (w < 0 && errno != EAGAIN && errno != EINTR)
        stop_feeding();  // the reader is gone; the rest is not wanted
      if (written == input.size()) stop_feeding();
    }
    const short readable = POLLIN | POLLHUP | POLLERR;
    if (out_slot >= 0 && (fds[out_slot].revents & readable))
      out_open = ReadSome(out_fd.get(), result.output) != ReadState::kEnd;
    if (err_slot >= 0 && (fds[err_slot].revents & readable))
      err_open = ReadSome(err.read.get(), result.errors) != ReadState::kEnd;
  }

  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  return result;
}

std::string DescribeSignal(int signal) {
  static const std::pair<int, const char*> kNames[] = {
      {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"},
      {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},
      {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGKILL, "SIGKILL"},
      {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
      {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},
      {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"}, {SIGSYS, "SIGSYS"},
  };
  std::string name = "signal " + std::to_string(signal);
  for (const auto& [number, text] : kNames)
    if (number == signal) name = text;
  return name + " (" + ::strsignal(signal) + ")";
}

}  // namespace transcript
