#include "tools/transcript/runner.h"

#include <fcntl.h>
#include <grp.h>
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
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/common/start.h"
#include "tools/transcript/fd.h"
#include "tools/transcript/reaper.h"

namespace transcript {

namespace {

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
constexpr int kLimitStep = 3;
constexpr int kUserStep = 4;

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

// Takes what is buffered now, without waiting for more, and without
// taking much more than the cap (0: no cap).
void Drain(int fd, std::string& into, std::size_t cap) {
  while ((cap == 0 || into.size() <= cap) &&
         ReadSome(fd, into) == ReadState::kData) {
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

// The channels between this process and the child: a terminal for its
// standard input and output in tty mode, else two pipes; a pipe for its
// standard error in both modes.
struct Channels {
  bool tty = false;
  Fd master, slave;
  Pipe in, out, err;

  Fd& Output() { return tty ? master : out.read; }
  Fd& Input() { return tty ? master : in.write; }

  // The descriptors the child moves to 0, 1 and 2.
  std::vector<int> ChildEnds() const {
    std::vector<int> ends;
    for (const Fd* fd : {&slave, &in.read, &out.write, &err.write})
      if (fd->open()) ends.push_back(fd->get());
    return ends;
  }
};

// Makes the channels; returns what failed, or nothing.
std::string OpenChannels(Channels& c) {
  if (c.tty) {
    if (std::string error = OpenTerminal(c.master, c.slave); !error.empty())
      return error;
  } else if (!MakePipe(c.in) || !MakePipe(c.out)) {
    return Errno("pipe");
  }
  if (!MakePipe(c.err)) return Errno("pipe");
  return {};
}

// The bytes the child gets: the request's input, and in tty mode the end of
// file after it (Ctrl+D; twice when the input does not end in a line end,
// as the first one only ends the unfinished line).
std::string InputFor(const RunRequest& request) {
  std::string input = request.input;
  if (request.mode == Mode::kTty)
    input += input.ends_with('\n') ? "\x04" : "\x04\x04";
  return input;
}

// The child's command line and environment, made before the fork: after
// it, the child only makes system calls.
struct Command {
  std::vector<std::string> words;
  std::string path_var;
  std::vector<char*> argv;
  std::vector<char*> envp;

  explicit Command(const RunRequest& request) : words(request.emulator) {
    words.push_back(request.program);
    // The environment is the program's own, so the first word is looked up
    // in the search path here.
    const char* path = std::getenv("PATH");
    words.front() = FindCommand(words.front(), path);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    path_var =
        std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin");
    envp = {path_var.data(), nullptr};
  }
  const std::string& executable() const { return words.front(); }
};

// Runs in the child: connects the channels to descriptors 0, 1 and 2. On a
// terminal the program leads a session of its own with the terminal as its
// controlling terminal; a contained program leads a session of its own in
// pipe mode too, so that nothing it does reaches the runner's session.
void ConnectChannels(const RunRequest& request, const Channels& c) {
  if (c.tty) {
    ::setsid();
    ::ioctl(c.slave.get(), TIOCSCTTY, 0);
    ::dup2(c.slave.get(), 0);
    ::dup2(c.slave.get(), 1);
  } else {
    if (request.contain)
      ::setsid();
    else
      ::setpgid(0, 0);
    ::dup2(c.in.read.get(), 0);
    ::dup2(c.out.write.get(), 1);
  }
  ::dup2(c.err.write.get(), 2);
}

bool SetLimit(int resource, rlim_t bytes) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  return ::setrlimit(resource, &limit) == 0;
}

// Runs in the child: sets the requested resource limits. A contained
// program leaves no core dump, which could be large, behind.
int ApplyLimits(const RunRequest& request) {
  if (request.heap_limit > 0 && !SetLimit(RLIMIT_DATA, request.heap_limit))
    return kHeapLimitStep;
  if ((request.file_size_limit > 0 &&
       !SetLimit(RLIMIT_FSIZE, request.file_size_limit)) ||
      (request.memory_limit > 0 &&
       !SetLimit(RLIMIT_AS, request.memory_limit)) ||
      (request.contain && !SetLimit(RLIMIT_CORE, 0)))
    return kLimitStep;
  return tools::kExecStep;
}

// Runs in the child: takes the requested group and user, when this process
// may (runs as root), and drops the supplementary groups of root's it would
// keep otherwise. The groups go first, while it still may change them.
bool SwitchUser(const RunRequest& request) {
  if (::geteuid() != 0 ||
      (request.run_as_uid == -1 && request.run_as_gid == -1))
    return true;
  if (::setgroups(0, nullptr) != 0) return false;
  if (request.run_as_gid != -1 &&
      ::setgid(static_cast<gid_t>(request.run_as_gid)) != 0)
    return false;
  return request.run_as_uid == -1 ||
         ::setuid(static_cast<uid_t>(request.run_as_uid)) == 0;
}

// Runs in the child before exec: connects the channels, enters the working
// directory, restores the default signal handling, sets the limits and
// takes the requested user.
int PrepareChild(const RunRequest& request, const Channels& c) {
  ConnectChannels(request, c);
  if (::chdir(request.work_dir.c_str()) != 0) return kEnterDirStep;
  for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (const int step = ApplyLimits(request); step != tools::kExecStep)
    return step;
  if (!SwitchUser(request)) return kUserStep;
  return tools::kExecStep;
}

// A program started as this process's child in a process group of its own
// (the course runner's way): its end shows through waitpid, and what it
// leaves running is killed with its group.
class DirectChild final : public RunProcesses {
 public:
  explicit DirectChild(pid_t pid) : pid_(pid) {}

  bool Ended() override {
    // Whatever it left running would keep the output open.
    if (!ended_ && Wait(WNOHANG)) ::kill(-pid_, SIGKILL);
    return ended_;
  }

  void Kill() override {
    ::kill(-pid_, SIGKILL);
    while (!ended_ && !Wait(0) && errno == EINTR) {
    }
  }

  bool contained() const override { return false; }

 private:
  bool Wait(int options) {
    int status;
    rusage usage{};
    if (::wait4(pid_, &status, options, &usage) != pid_) return false;
    ending_.status = status;
    ending_.cpu_time = CpuTime(usage);
    ended_ = true;
    return true;
  }

  const pid_t pid_;
  bool ended_ = false;
};

Launch StartDirect(const tools::StartRequest& start) {
  Launch launch;
  launch.started = tools::StartProgram(start);
  if (!launch.started.failed)
    launch.processes = std::make_unique<DirectChild>(launch.started.pid);
  return launch;
}

// Starts the child. Afterwards only the child keeps the slave side and the
// far pipe ends open, so that end of file (EIO on the master) comes when it
// is gone.
Launch Spawn(const RunRequest& request, Channels& c, const Command& command) {
  tools::StartRequest start;
  start.prepare = [&] { return PrepareChild(request, c); };
  start.argv = command.argv.data();
  start.envp = command.envp.data();
  Launch launch = request.contain ? StartContained(start, c.ChildEnds())
                                  : StartDirect(start);
  c.slave.Close();
  c.in.read.Close();
  c.out.write.Close();
  c.err.write.Close();
  return launch;
}

// Why the child did not get as far as running its program.
std::string DescribeStartFailure(const tools::StartFailure& failure,
                                 const RunRequest& request,
                                 const Command& command) {
  errno = failure.error;
  switch (failure.step) {
    case tools::kForkStep: return Errno("fork");
    case kEnterDirStep: return Errno("cannot enter " + request.work_dir);
    case kHeapLimitStep: return Errno("cannot limit the heap");
    case kLimitStep: return Errno("cannot limit the program's resources");
    case kUserStep: return Errno("cannot switch to the program's user");
    default: return Errno("cannot start " + command.executable());
  }
}

// The dialogue with a running child: feeds it its input, collects its
// output and errors, and waits for its end, at most until the deadline or
// until it writes more than the cap.
class Exchange {
 public:
  Exchange(Channels& c, RunProcesses& processes, const RunRequest& request)
      : c_(c),
        processes_(processes),
        input_(InputFor(request)),
        cap_(request.output_cap),
        deadline_(std::chrono::steady_clock::now() + request.timeout) {
    SetNonBlocking(c_.Output().get());
    SetNonBlocking(c_.err.read.get());
    if (!c_.tty) SetNonBlocking(c_.in.write.get());
    if (input_.empty()) StopFeeding();
  }

  RunResult Run() {
    while (!Over()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        result_.timed_out = true;
        EndNow();
        break;
      }
      if (!PollOnce(left)) return std::move(result_);
      if (capped_) {
        result_.output_capped = true;
        EndNow();
        break;
      }
    }
    return Finish();
  }

 private:
  // Where each channel sits in the poll set, or -1 when it is not there.
  struct Slots {
    int out = -1, err = -1, in = -1;
  };

  void StopFeeding() {
    feeding_ = false;
    if (!c_.tty) c_.in.write.Close();  // end of file for a pipe
  }

  // Whether the run is over: the program has ended and its output and
  // errors have come to an end. A contained run leaves nothing behind that
  // could still write, so it is over when the program ends, even when
  // something it started had passed its output on.
  bool Over() {
    if (!exited_) {
      if (!processes_.Ended()) return false;
      exited_ = true;
      if (feeding_) StopFeeding();
    }
    if (processes_.contained()) {
      DrainAll();
      return true;
    }
    return !out_open_ && !err_open_;
  }

  void EndNow() {
    processes_.Kill();
    DrainAll();
  }

  void DrainAll() {
    if (out_open_) Drain(c_.Output().get(), result_.output, cap_);
    if (err_open_) Drain(c_.err.read.get(), result_.errors, cap_);
  }

  int Watch(pollfd* fds, Slots& slots) const {
    int n = 0;
    if (out_open_) {
      slots.out = n;
      const short events = POLLIN | (c_.tty && feeding_ ? POLLOUT : 0);
      fds[n++] = {c_.Output().get(), events, 0};
    }
    if (err_open_) {
      slots.err = n;
      fds[n++] = {c_.err.read.get(), POLLIN, 0};
    }
    if (!c_.tty && feeding_) {
      slots.in = n;
      fds[n++] = {c_.Input().get(), POLLOUT, 0};
    }
    return n;
  }

  // Waits for the channels once and serves them; false when poll failed.
  bool PollOnce(std::chrono::milliseconds left) {
    pollfd fds[3];
    Slots slots;
    const int n = Watch(fds, slots);
    // While the child runs, look at it now and then; its end shows only
    // through waitpid (or the supervisor's report).
    const int wait_ms = static_cast<int>(
        exited_ ? left.count() : std::min<long long>(left.count(), 10));
    if (::poll(fds, static_cast<nfds_t>(n), wait_ms) < 0) {
      if (errno == EINTR) return true;
      result_.start_error = Errno("poll");
      processes_.Kill();
      return false;
    }
    auto writable = [&](int slot) {
      return slot >= 0 && (fds[slot].revents & (POLLOUT | POLLERR)) != 0;
    };
    if (feeding_ && (writable(slots.in) || (c_.tty && writable(slots.out))))
      Feed();
    Collect(fds, slots);
    return true;
  }

  void Feed() {
    const ssize_t w = ::write(c_.Input().get(), input_.data() + written_,
                              input_.size() - written_);
    if (w > 0)
      written_ += static_cast<std::size_t>(w);
    else if (w < 0 && errno != EAGAIN && errno != EINTR)
      StopFeeding();  // the reader is gone; the rest is not wanted
    if (written_ == input_.size()) StopFeeding();
  }

  void Collect(const pollfd* fds, const Slots& slots) {
    const short readable = POLLIN | POLLHUP | POLLERR;
    if (slots.out >= 0 && (fds[slots.out].revents & readable))
      out_open_ =
          ReadSome(c_.Output().get(), result_.output) != ReadState::kEnd;
    if (slots.err >= 0 && (fds[slots.err].revents & readable))
      err_open_ =
          ReadSome(c_.err.read.get(), result_.errors) != ReadState::kEnd;
    capped_ = cap_ > 0 &&
              (result_.output.size() > cap_ || result_.errors.size() > cap_);
  }

  RunResult Finish() {
    const Ending& ending = processes_.ending();
    if (WIFEXITED(ending.status))
      result_.exit_code = WEXITSTATUS(ending.status);
    else if (WIFSIGNALED(ending.status))
      result_.signal = WTERMSIG(ending.status);
    result_.cpu_time = ending.cpu_time;
    result_.descendants_killed = ending.descendants_killed;
    if (cap_ > 0) {
      if (result_.output.size() > cap_) result_.output.resize(cap_);
      if (result_.errors.size() > cap_) result_.errors.resize(cap_);
    }
    return std::move(result_);
  }

  Channels& c_;
  RunProcesses& processes_;
  const std::string input_;
  const std::size_t cap_;
  const std::chrono::steady_clock::time_point deadline_;
  RunResult result_;
  std::size_t written_ = 0;
  bool feeding_ = true;  // input still to be written
  bool out_open_ = true, err_open_ = true, exited_ = false, capped_ = false;
};

RunResult Run(const RunRequest& request) {
  KeepStandardDescriptorsTaken();
  // A program that stops reading must not end this process.
  ::signal(SIGPIPE, SIG_IGN);
  RunResult result;
  Channels channels;
  channels.tty = request.mode == Mode::kTty;
  result.start_error = OpenChannels(channels);
  if (!result.start_error.empty()) return result;
  const Command command(request);
  const Launch launch = Spawn(request, channels, command);
  if (launch.started.failed) {
    result.start_error =
        DescribeStartFailure(launch.started.failure, request, command);
    return result;
  }
  return Exchange(channels, *launch.processes, request).Run();
}

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  RunResult result = Run(request);
  result.wall_time = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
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
