// cp852term [--raw] PROGRAM [ARGS...]
//
// Runs a console program that talks in code page 852 on a terminal that
// speaks UTF-8. The program gets a pseudo-terminal of its own in the usual
// line mode; the launcher puts the real terminal into raw mode and relays
// between the two: the program's output from code page 852 to UTF-8, the
// user's typing from UTF-8 to code page 852. Control keys pass through as
// bytes, so Ctrl+C and Ctrl+D act on the program's terminal as they would on
// its own console. The launcher ends with the program's exit code (128+N when
// signal N killed it).
//
// With --raw, when standard input or output is not a terminal, or when the
// locale's character set is not UTF-8, PROGRAM is simply executed in its
// place, unchanged.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/bridge/convert.h"

namespace {

constexpr const char* kName = "cp852term";
constexpr int kCannotStart = 127;
constexpr int kOwnFailure = 125;

// ---- The user's terminal ------------------------------------------------

termios saved_terminal;
bool terminal_raw = false;

void RestoreTerminal() {
  if (!terminal_raw) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_raw = false;
}

bool MakeTerminalRaw() {
  termios raw = saved_terminal;
  ::cfmakeraw(&raw);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  terminal_raw = true;
  return true;
}

// The program's terminal: line input with echo and the usual editing and
// signal keys, output with LF turned into CR LF. Its characters are single
// code page 852 bytes: no UTF-8 rules in the line editing (Backspace erases
// one byte), and no "^X" echo of control characters, as some systems take
// the bytes 0x80 to 0x9F for such, and those are letters (é, ö, ü, ő...) in
// code page 852.
termios ProgramTerminal() {
  termios t{};
  t.c_iflag = ICRNL | IXON | BRKINT;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOKE | IEXTEN;
  t.c_cc[VINTR] = 0x03;   // Ctrl+C
  t.c_cc[VQUIT] = 0x1C;   // Ctrl+Backslash
  t.c_cc[VERASE] = 0x7F;  // the Backspace key
  t.c_cc[VKILL] = 0x15;   // Ctrl+U
  t.c_cc[VEOF] = 0x04;    // Ctrl+D
  t.c_cc[VSTART] = 0x11;  // Ctrl+Q
  t.c_cc[VSTOP] = 0x13;   // Ctrl+S
  t.c_cc[VSUSP] = 0x1A;   // Ctrl+Z
  t.c_cc[VWERASE] = 0x17; // Ctrl+W
  t.c_cc[VLNEXT] = 0x16;  // Ctrl+V
  t.c_cc[VREPRINT] = 0x12;  // Ctrl+R
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  // The Backspace key sends what the user's terminal says it sends.
  if (saved_terminal.c_cc[VERASE] != _POSIX_VDISABLE)
    t.c_cc[VERASE] = saved_terminal.c_cc[VERASE];
  ::cfsetispeed(&t, ::cfgetispeed(&saved_terminal));
  ::cfsetospeed(&t, ::cfgetospeed(&saved_terminal));
  return t;
}

// ---- Locale ---------------------------------------------------------------

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf-8" || lower == "utf8";
}

// Whether the user's terminal speaks UTF-8, by the locale's character set.
// A locale named in the environment but not installed leaves the C locale
// in force; its name (language_TERRITORY.charset@modifier) still tells.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_ALL, "") != nullptr)
    return IsUtf8Name(::nl_langinfo(CODESET));
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    std::string_view name(value);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    name.remove_prefix(dot + 1);
    return IsUtf8Name(name.substr(0, name.find('@')));
  }
  return false;
}

// ---- Starting the program -------------------------------------------------

[[noreturn]] void ExecUnchanged(char** argv) {
  ::execvp(argv[0], argv);
  std::fprintf(stderr, "%s: cannot start %s: %s\n", kName, argv[0],
               std::strerror(errno));
  std::exit(kCannotStart);
}

// The signals the launcher handles. They are blocked except while it waits,
// so that each is seen between two steps of the relay.
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t child_changed = 0;
volatile sig_atomic_t resized = 0;

void OnStop(int sig) { stop_signal = sig; }
void OnChild(int) { child_changed = 1; }
void OnResize(int) { resized = 1; }

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGCHLD);
  sigaddset(&set, SIGWINCH);
  return set;
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

// Sets up the handlers with the signals blocked; returns the mask to wait
// with (the original one, with the handled signals let through).
sigset_t InstallHandlers(sigset_t& original) {
  const sigset_t handled = HandledSignals();
  ::sigprocmask(SIG_BLOCK, &handled, &original);
  for (int sig : kStopSignals) Handle(sig, OnStop);
  Handle(SIGCHLD, OnChild);
  Handle(SIGWINCH, OnResize);
  sigset_t waiting = original;
  for (int sig : kStopSignals) sigdelset(&waiting, sig);
  sigdelset(&waiting, SIGCHLD);
  sigdelset(&waiting, SIGWINCH);
  return waiting;
}

// In the child: the signal state the program would have had without us.
void ResetSignals(const sigset_t& original) {
  for (int sig : kStopSignals) ::signal(sig, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &original, nullptr);
}

// ---- Relaying -------------------------------------------------------------

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void CopyWindowSize(int master) {
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 ||
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
    ::ioctl(master, TIOCSWINSZ, &size);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kOwnFailure;
}

// Ends the launcher after a stop signal: the program's terminal is hung up
// (which ends the program), the user's terminal restored, and the signal
// taken again with its default action so that the caller sees it.
[[noreturn]] void StopBySignal(int sig, int master, pid_t child) {
  RestoreTerminal();
  ::kill(-child, SIGHUP);
  ::close(master);
  ::signal(sig, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);
}

[[noreturn]] void Fail(const char* what, int master, pid_t child) {
  const int error = errno;
  RestoreTerminal();
  ::kill(-child, SIGHUP);
  ::close(master);
  std::fprintf(stderr, "%s: %s: %s\n", kName, what, std::strerror(error));
  std::exit(kOwnFailure);
}

int Bridge(char** argv) {
  bridge::Converter to_program(bridge::Direction::kUtf8ToCp852);
  bridge::Converter to_user(bridge::Direction::kCp852ToUtf8);
  if (!to_program.ok() || !to_user.ok()) {
    std::fprintf(stderr, "%s: no code page 852 conversion; running %s as is\n",
                 kName, argv[0]);
    ExecUnchanged(argv);
  }

  sigset_t original;
  const sigset_t waiting = InstallHandlers(original);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "%s: pipe: %s\n", kName, std::strerror(errno));
    return kCannotStart;
  }
  termios program_terminal = ProgramTerminal();
  winsize size{};
  const bool have_size = ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 ||
                         ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
  int master = -1;
  const pid_t child =
      ::forkpty(&master, nullptr, &program_terminal, have_size ? &size : nullptr);
  if (child < 0) {
    std::fprintf(stderr, "%s: cannot open a pseudo-terminal: %s\n", kName,
                 std::strerror(errno));
    return kCannotStart;
  }
  if (child == 0) {
    ::close(report[0]);
    ResetSignals(original);
    ::execvp(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] auto n = ::write(report[1], &error, sizeof error);
    ::_exit(kCannotStart);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  do got = ::read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    ::waitpid(child, nullptr, 0);
    ::close(master);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", kName, argv[0],
                 std::strerror(error));
    return kCannotStart;
  }

  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  if (!MakeTerminalRaw()) Fail("cannot set up the terminal", master, child);

  std::string typed;  // converted input the program's terminal has not taken
  bool input_open = true;
  bool output_open = true;
  bool user_gone = false;  // writing to the user's terminal failed
  bool reaped = false;
  int status = 0;
  while (output_open) {
    if (stop_signal != 0) StopBySignal(stop_signal, master, child);
    if (resized) {
      resized = 0;
      CopyWindowSize(master);
    }
    if (child_changed) {
      child_changed = 0;
      if (!reaped && ::waitpid(child, &status, WNOHANG) == child)
        reaped = true;
    }

    pollfd fds[2] = {
        {master, static_cast<short>(POLLIN | (typed.empty() ? 0 : POLLOUT)), 0},
        {input_open && !reaped ? STDIN_FILENO : -1, POLLIN, 0},
    };
    // Once the program has ended, its last output is read; a process it
    // left behind holding its terminal does not keep the launcher waiting.
    const timespec grace{0, 200'000'000};
    const int ready = ::ppoll(fds, 2, reaped ? &grace : nullptr, &waiting);
    if (ready < 0) {
      if (errno == EINTR) continue;
      Fail("poll", master, child);
    }
    if (ready == 0) break;

    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        std::string text;
        to_user.Feed({buffer, static_cast<std::size_t>(n)}, text);
        if (!user_gone && !WriteAll(STDOUT_FILENO, text)) user_gone = true;
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        output_open = false;  // EIO: nobody has the program's terminal open
      }
    }
    if ((fds[0].revents & POLLOUT) && !typed.empty()) {
      const ssize_t n = ::write(master, typed.data(), typed.size());
      if (n > 0) typed.erase(0, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0)
        to_program.Feed({buffer, static_cast<std::size_t>(n)}, typed);
      else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        input_open = false;
    }
  }

  // The program's terminal is closed; wait for the program itself.
  while (!reaped) {
    if (stop_signal != 0) StopBySignal(stop_signal, master, child);
    if (::waitpid(child, &status, WNOHANG) == child) {
      reaped = true;
      break;
    }
    ::ppoll(nullptr, 0, nullptr, &waiting);
  }
  RestoreTerminal();
  ::close(master);
  return ExitCodeOf(status);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool raw = false;
  if (first < argc && std::strcmp(argv[first], "--raw") == 0) {
    raw = true;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--raw] PROGRAM [ARGS...]\n", kName);
    return 2;
  }
  char** program = argv + first;
  if (raw || !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) ||
      !LocaleIsUtf8() || ::tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
    ExecUnchanged(program);
  return Bridge(program);
}
