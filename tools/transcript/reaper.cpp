#include "tools/transcript/reaper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <type_traits>
#include <utility>

#include "tools/common/start.h"
#include "tools/transcript/fd.h"

namespace transcript {

namespace {

// The supervisor tells the runner two things through its report pipe: how
// the start went (a tools::Started) and, at the end, how the run ended (an
// Ending). Each is one write smaller than PIPE_BUF, so it arrives whole.

// --- In the supervisor process. It is forked from a runner that may have
// other threads, whose locks its copy of memory must not touch: from here
// on only system calls, no allocation.

// Closes every inherited descriptor but 0, 1, 2 and the sorted `keep`. The
// supervisor outlives its fork by the whole run: a copy of another run's
// pipe end, made while another thread was between pipe() and close(), would
// otherwise hold that run's output open.
void CloseAllBut(std::span<const int> keep) {
  unsigned next = 3;
  for (const int fd : keep) {
    const unsigned u = static_cast<unsigned>(fd);
    if (u > next) ::close_range(next, u - 1, 0);
    if (u >= next) next = u + 1;
  }
  ::close_range(next, ~0U, 0);
}

// Signals meant for the runner (Ctrl+C on its terminal, a request to stop)
// must not end the supervisor before it has cleaned up. When the runner
// itself ends, the control pipe closes, and the supervisor cleans up then.
void IgnoreRunnerSignals() {
  for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE})
    ::signal(s, SIG_IGN);
}

// A descriptor that becomes readable when a child ends. SIGCHLD is blocked
// before the program starts, so that no end is missed, and gets its default
// handling back in case the runner ignores it: ignored, it would have the
// kernel reap the children unseen.
int WatchChildren() {
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

// Reaps the children that have ended without waiting; true once the
// program is among them. Orphans that end are reaped here as they go, so
// that they do not linger as zombies while the program runs.
bool ReapEnded(pid_t program, Ending& ending) {
  bool program_ended = false;
  int status;
  pid_t pid;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid == program) {
      ending.status = status;
      program_ended = true;
    }
  }
  return program_ended;
}

// Waits until the program ends or the runner asks to stop: by writing to
// or closing the control pipe, or by ending. True when the program ended.
bool AwaitEnd(pid_t program, int children, int control, Ending& ending) {
  while (!ReapEnded(program, ending)) {
    pollfd fds[2] = {{children, POLLIN, 0}, {control, POLLIN, 0}};
    const int n = children >= 0 ? 2 : 1;
    pollfd* watched = children >= 0 ? fds : fds + 1;
    // Without a signalfd, look at the children now and then.
    if (::poll(watched, static_cast<nfds_t>(n), children >= 0 ? -1 : 10) < 0 &&
        errno != EINTR)
      return false;
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) {
      signalfd_siginfo info[8];  // taken only to clear the signal
      [[maybe_unused]] auto got = ::read(children, info, sizeof info);
    }
  }
  return true;
}

// Sends SIGKILL to each child of this process, as the kernel lists them in
// /proc (numbers separated by spaces). The buffer need not hold the whole
// list: a number cut off at its end waits for the next round. False when
// the list cannot be read.
bool KillChildren() {
  const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n < 0) return false;
  pid_t pid = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      pid = pid * 10 + (text[i] - '0');
    } else {
      if (pid > 0) ::kill(pid, SIGKILL);
      pid = 0;
    }
  }
  if (pid > 0 && n < static_cast<ssize_t>(sizeof text)) ::kill(pid, SIGKILL);
  return true;
}

// Kills and reaps every remaining descendant. As the subreaper, this
// process inherits the orphans of each process that dies below it, also
// those in a session or process group of their own, so killing its
// children round by round until none is left reaches them all.
void KillDescendants(pid_t program, bool program_reaped, Ending& ending) {
  // A quick first sweep of the program's own group, while its number is
  // surely still the group's.
  if (!program_reaped) ::kill(-program, SIGKILL);
  while (true) {
    const bool listed = KillChildren();
    int status;
    const pid_t pid = ::waitpid(-1, &status, listed ? 0 : WNOHANG);
    if (pid < 0 && errno == EINTR) continue;
    if (pid <= 0) return;  // none left, or none to find without /proc
    if (pid == program)
      ending.status = status;
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      ++ending.descendants_killed;
  }
}

// Reads a small /proc file into `text`; its length, or 0.
std::size_t ReadSmall(const char* path, char* text, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t n = ::read(fd, text, size - 1);
  ::close(fd);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Writes "/proc/PID/task/PID/children" or "/proc/PID/stat" into `path`
// without allocating: the supervisor is a fork of a threaded process.
void ProcPath(char* path, pid_t pid, bool children) {
  char digits[16];
  int n = 0;
  for (pid_t p = pid; n == 0 || p > 0; p /= 10)
    digits[n++] = static_cast<char>('0' + p % 10);
  char* at = path;
  auto put = [&](const char* text) {
    while (*text) *at++ = *text++;
  };
  auto put_pid = [&] {
    for (int i = n - 1; i >= 0; --i) *at++ = digits[i];
  };
  put("/proc/");
  put_pid();
  if (children) {
    put("/task/");
    put_pid();
    put("/children");
  } else {
    put("/stat");
  }
  *at = '\0';
}

// A process's processor time with that of the children it reaped, in
// clock ticks: utime, stime, cutime and cstime of /proc/PID/stat, the 14th
// to 17th fields (the name, in parentheses, may hold blanks).
long long ProcessTicks(pid_t pid) {
  char path[64], text[1024];
  ProcPath(path, pid, false);
  const std::size_t n = ReadSmall(path, text, sizeof text);
  std::size_t at = n;
  while (at > 0 && text[at - 1] != ')') --at;
  long long ticks = 0, value = 0;
  int field = 2;  // the name's field ends at `at`
  // The fields after the 17th are never read: some hold values near 2^64,
  // which would overflow `value`.
  for (std::size_t i = at; i <= n && field <= 17; ++i) {
    if (i < n && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
    } else if (i == n || text[i] == ' ') {
      if (i > at && text[i - 1] != ' ' && text[i - 1] != ')') {
        if (field >= 14 && field <= 17) ticks += value;
      }
      if (i < n) ++field;
      value = 0;
    }
  }
  return ticks;
}

// The processor time of the living descendants of `pid`, in clock ticks.
// A sandbox's own process namespace ends its processes unseen when its
// first one is killed, so their time is read from /proc before the kill.
long long DescendantTicks(pid_t pid, int depth = 0) {
  char path[64], text[4096];
  ProcPath(path, pid, true);
  const std::size_t n = ReadSmall(path, text, sizeof text);
  long long ticks = 0;
  pid_t child = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < n && text[i] >= '0' && text[i] <= '9') {
      child = child * 10 + (text[i] - '0');
    } else if (child > 0) {
      ticks += ProcessTicks(child);
      if (depth < 64) ticks += DescendantTicks(child, depth + 1);
      child = 0;
    }
  }
  return ticks;
}

std::chrono::milliseconds LiveCpuTime() {
  return std::chrono::milliseconds(DescendantTicks(::getpid()) * 1000 /
                                   ::sysconf(_SC_CLK_TCK));
}

std::chrono::milliseconds ChildrenCpuTime() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return CpuTime(usage);
}

template <typename Message>
void Send(int fd, const Message& message) {
  static_assert(std::is_trivially_copyable_v<Message>);
  [[maybe_unused]] auto n = ::write(fd, &message, sizeof message);
}

// The supervisor: becomes the subreaper of all the program will start,
// starts it, waits for its end or for the runner's stop, then kills and
// reaps all its descendants and reports. One supervisor per run means a run
// kills only what its own program started, never another run's processes
// or the runner's.
[[noreturn]] void Supervise(const tools::StartRequest& start,
                            std::span<const int> keep, int control,
                            int report) {
  CloseAllBut(keep);
  IgnoreRunnerSignals();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const int children = WatchChildren();
  const tools::Started started = tools::StartProgram(start);
  Send(report, started);
  // From now on only the program holds its channels.
  for (const int fd : keep)
    if (fd != control && fd != report) ::close(fd);
  if (started.failed) ::_exit(0);
  Ending ending;
  const bool reaped = AwaitEnd(started.pid, children, control, ending);
  const auto before = ChildrenCpuTime() + LiveCpuTime();
  KillDescendants(started.pid, reaped, ending);
  ending.cpu_time = std::max(before, ChildrenCpuTime());
  Send(report, ending);
  ::_exit(0);
}

// --- In the runner.

// A run's supervisor as the runner sees it: the run has ended when the
// supervisor's final report arrives, and it is stopped through the control
// pipe.
class Supervisor final : public RunProcesses {
 public:
  Supervisor(pid_t pid, Fd control, Fd report)
      : pid_(pid), control_(std::move(control)), report_(std::move(report)) {
    ::fcntl(report_.get(), F_SETFL, O_NONBLOCK);
  }
  ~Supervisor() override { Kill(); }

  bool Ended() override {
    if (ended_) return true;
    const ssize_t got = ::read(report_.get(), &ending_, sizeof ending_);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    Finish(got == static_cast<ssize_t>(sizeof ending_));
    return true;
  }

  void Kill() override {
    if (ended_) return;
    control_.Close();  // end of file: the supervisor's signal to stop
    ::fcntl(report_.get(), F_SETFL, 0);
    Finish(tools::ReceiveWhole(report_.get(), ending_));
  }

  bool contained() const override { return true; }

 private:
  // Reaps the supervisor. Without its report (it was killed), all that is
  // known is that the run was ended by force.
  void Finish(bool reported) {
    if (!reported) ending_ = Ending{SIGKILL, {}, 0};
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }

  const pid_t pid_;
  Fd control_, report_;
  bool ended_ = false;
};

bool MakePipe(Fd& read, Fd& write) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read = Fd(fds[0]);
  write = Fd(fds[1]);
  return true;
}

Launch Failed(int error) {
  Launch launch;
  launch.started.failed = true;
  launch.started.failure = {tools::kForkStep, error};
  return launch;
}

}  // namespace

Launch StartContained(const tools::StartRequest& start, std::vector<int> keep) {
  Fd control_read, control_write, report_read, report_write;
  if (!MakePipe(control_read, control_write) ||
      !MakePipe(report_read, report_write))
    return Failed(errno);
  keep.push_back(control_read.get());
  keep.push_back(report_write.get());
  std::sort(keep.begin(), keep.end());
  const pid_t pid = ::fork();
  if (pid < 0) return Failed(errno);
  if (pid == 0) Supervise(start, keep, control_read.get(), report_write.get());
  control_read.Close();
  report_write.Close();
  Launch launch;
  if (!tools::ReceiveWhole(report_read.get(), launch.started)) {
    launch.started.failed = true;  // the supervisor died before the start
    launch.started.failure = {tools::kForkStep, EPIPE};
  }
  if (launch.started.failed) {
    ::waitpid(pid, nullptr, 0);
    return launch;
  }
  launch.processes = std::make_unique<Supervisor>(pid, std::move(control_write),
                                                  std::move(report_read));
  return launch;
}

std::chrono::milliseconds CpuTime(const rusage& usage) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  const auto time = [](const timeval& t) {
    return seconds(t.tv_sec) + microseconds(t.tv_usec);
  };
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      time(usage.ru_utime) + time(usage.ru_stime));
}

}  // namespace transcript
