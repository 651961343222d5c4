#include "tools/bridge/relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/bridge/convert.h"
#include "tools/bridge/keys.h"
#include "tools/bridge/line_editor.h"
#include "tools/bridge/signals.h"
#include "tools/bridge/terminal.h"
#include "tools/common/start.h"

namespace bridge {

namespace {

// How long the rest of an escape sequence may take before what came of it
// counts as the Esc key alone.
constexpr int kEscapeWaitMs = 50;
// Once the program has ended, its last output is read; a process it left
// behind holding its terminal does not keep the bridge waiting longer.
constexpr int kGraceMs = 200;

struct Program {
  pid_t pid = -1;
  int master = -1;  // its terminal's master side, non-blocking
};

// Starts the program on a new pseudo-terminal the size of the user's;
// returns false after saying why it could not.
bool StartOnTerminal(char** argv, const sigset_t& original, Program& p) {
  termios terminal = ProgramTerminal(UserTerminal::saved());
  winsize size{};
  const bool have_size = UserWindowSize(size);
  tools::StartRequest request;
  request.fork = [&] {
    return ::forkpty(&p.master, nullptr, &terminal,
                     have_size ? &size : nullptr);
  };
  request.prepare = [&] {
    ResetSignals(original);
    return tools::kExecStep;
  };
  request.argv = argv;
  const tools::Started started = tools::StartProgram(request);
  if (started.failed) {
    if (p.master >= 0) ::close(p.master);
    std::fprintf(stderr, "%s: %s%s: %s\n", kName,
                 started.failure.step == tools::kForkStep
                     ? "cannot open a pseudo-terminal for "
                     : "cannot start ",
                 argv[0], std::strerror(started.failure.error));
    return false;
  }
  p.pid = started.pid;
  ::fcntl(p.master, F_SETFL, ::fcntl(p.master, F_GETFL) | O_NONBLOCK);
  return true;
}

// Hangs up the program's terminal, which ends the program, and gives the
// user's terminal back.
void Abandon(const Program& p) {
  UserTerminal::Restore();
  ::kill(-p.pid, SIGHUP);
  ::close(p.master);
}

[[noreturn]] void Fail(const char* what, const Program& p) {
  const int error = errno;
  Abandon(p);
  std::fprintf(stderr, "%s: %s: %s\n", kName, what, std::strerror(error));
  std::exit(kOwnFailure);
}

[[noreturn]] void StopBySignal(int sig, const Program& p) {
  Abandon(p);
  DieBy(sig);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kOwnFailure;
}

// One run of the relay: the program's output to the screen through the line
// editor, the user's keys through the key filter and the editor to the
// program.
class Relay {
 public:
  Relay(const Program& program, const sigset_t& waiting)
      : program_(program), waiting_(waiting), editor_(to_program_) {}

  // Relays until nobody has the program's terminal open any more (or the
  // program has ended and its last output is in); returns whether the
  // program has been reaped, with its status.
  bool Run(int& status);

 private:
  void TakeSignals();
  int PollTimeoutMs() const;
  void ReadOutput();
  void WriteInput();
  void ReadKeys();

  const Program& program_;
  const sigset_t& waiting_;
  std::string to_program_;  // bytes the program's terminal has not taken
  LineEditor editor_;
  KeyFilter keys_;
  bool input_open_ = true;
  bool output_open_ = true;
  bool user_gone_ = false;  // writing to the user's terminal failed
  bool reaped_ = false;
  int status_ = 0;
};

bool Relay::Run(int& status) {
  while (output_open_) {
    TakeSignals();
    pollfd fds[2] = {
        {program_.master,
         static_cast<short>(POLLIN | (to_program_.empty() ? 0 : POLLOUT)), 0},
        {input_open_ && !reaped_ ? STDIN_FILENO : -1, POLLIN, 0},
    };
    const int timeout = PollTimeoutMs();
    const timespec wait{timeout / 1000, (timeout % 1000) * 1'000'000L};
    const int ready = ::ppoll(fds, 2, timeout < 0 ? nullptr : &wait, &waiting_);
    if (ready < 0) {
      if (errno == EINTR) continue;
      Fail("poll", program_);
    }
    if (ready == 0) {
      if (!keys_.waiting()) break;  // the grace time after the end is over
      keys_.GiveUp();
      continue;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadOutput();
    if (fds[0].revents & POLLOUT) WriteInput();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadKeys();
  }
  status = status_;
  return reaped_;
}

void Relay::TakeSignals() {
  if (stop_signal != 0) StopBySignal(stop_signal, program_);
  if (resized) {
    resized = 0;
    CopyWindowSize(program_.master);
    editor_.Resize();
  }
  if (child_changed) {
    child_changed = 0;
    if (!reaped_ && ::waitpid(program_.pid, &status_, WNOHANG) == program_.pid)
      reaped_ = true;
  }
}

int Relay::PollTimeoutMs() const {
  if (keys_.waiting()) return kEscapeWaitMs;
  return reaped_ ? kGraceMs : -1;
}

void Relay::ReadOutput() {
  char buffer[4096];
  const ssize_t n = ::read(program_.master, buffer, sizeof buffer);
  if (n > 0) {
    if (!user_gone_)
      user_gone_ = !editor_.Show(ToUtf8({buffer, static_cast<std::size_t>(n)}));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    output_open_ = false;  // EIO: nobody has the program's terminal open
  }
}

void Relay::WriteInput() {
  const ssize_t n =
      ::write(program_.master, to_program_.data(), to_program_.size());
  if (n > 0) to_program_.erase(0, static_cast<std::size_t>(n));
}

void Relay::ReadKeys() {
  char buffer[4096];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    std::string keys;
    keys_.Feed({buffer, static_cast<std::size_t>(n)}, keys);
    editor_.Type(keys);
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    input_open_ = false;
  }
}

// The program's terminal is closed; waits for the program itself.
int Reap(const Program& p, const sigset_t& waiting) {
  int status = 0;
  while (true) {
    if (stop_signal != 0) StopBySignal(stop_signal, p);
    if (::waitpid(p.pid, &status, WNOHANG) == p.pid) return status;
    ::ppoll(nullptr, 0, nullptr, &waiting);
  }
}

}  // namespace

void ExecUnchanged(char** argv) {
  ::execvp(argv[0], argv);
  std::fprintf(stderr, "%s: cannot start %s: %s\n", kName, argv[0],
               std::strerror(errno));
  std::exit(kCannotStart);
}

int Bridge(char** argv) {
  sigset_t original;
  const sigset_t waiting = InstallHandlers(original);
  Program program;
  if (!StartOnTerminal(argv, original, program)) return kCannotStart;
  if (!UserTerminal::MakeRaw()) Fail("cannot set up the terminal", program);

  int status = 0;
  bool reaped;
  {
    Relay relay(program, waiting);
    reaped = relay.Run(status);
  }
  if (!reaped) status = Reap(program, waiting);
  UserTerminal::Restore();
  ::close(program.master);
  return ExitCodeOf(status);
}

}  // namespace bridge
