/*
 * Keeps the user's terminal modes in file-local state. MakeRaw builds on what Save stored, so Save
 * must come first, and Restore undoes raw mode at most once. ProgramTerminal builds the
 * pseudo-terminal's modes from zero and takes only the speeds from the user's terminal.
 */
#include "tools/bridge/terminal.h"

#include <unistd.h>

#include <initializer_list>

namespace bridge {

namespace {

termios saved_terminal;
bool terminal_saved = false;
bool terminal_raw = false;

}  // namespace

bool UserTerminal::Save() {
  terminal_saved = ::tcgetattr(STDIN_FILENO, &saved_terminal) == 0;
  return terminal_saved;
}

bool UserTerminal::MakeRaw() {
  termios raw = saved_terminal;
  ::cfmakeraw(&raw);
  // cfmakeraw clears OPOST, so output processing is turned back on with ONLCR: a line feed written
  // to the user's terminal also returns the carriage.
  raw.c_oflag |= OPOST | ONLCR;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  terminal_raw = true;
  return true;
}

void UserTerminal::Restore() {
  // Does nothing unless a MakeRaw call succeeded. A failed MakeRaw or a second Restore therefore
  // leaves the terminal's modes untouched.
  if (!terminal_raw) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_raw = false;
}

const termios& UserTerminal::saved() { return saved_terminal; }

termios ProgramTerminal(const termios& user) {
  // Zero-initialized, so every flag not set below is off, ECHO among them.
  termios t{};
  t.c_iflag = ICRNL | BRKINT;
  t.c_oflag = 0;  // the program's bytes as it wrote them
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON;
  t.c_cc[VINTR] = 0x03;  // Ctrl+C
  t.c_cc[VEOF] = 0x04;   // Ctrl+D
  // The bridge hands on only whole lines, Ctrl+C and Ctrl+D; no other byte
  // is to act on the program's terminal.
  for (cc_t* c :
       {&t.c_cc[VQUIT], &t.c_cc[VERASE], &t.c_cc[VKILL], &t.c_cc[VSTART],
        &t.c_cc[VSTOP], &t.c_cc[VSUSP], &t.c_cc[VWERASE], &t.c_cc[VLNEXT],
        &t.c_cc[VREPRINT], &t.c_cc[VDISCARD], &t.c_cc[VEOL], &t.c_cc[VEOL2]})
    *c = _POSIX_VDISABLE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, ::cfgetispeed(&user));
  ::cfsetospeed(&t, ::cfgetospeed(&user));
  return t;
}

bool UserWindowSize(winsize& size) {
  // Asks standard input first and standard output second, so the size is still found when one of
  // the two is redirected.
  return ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 ||
         ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
}

void CopyWindowSize(int master) {
  winsize size{};
  if (UserWindowSize(size)) ::ioctl(master, TIOCSWINSZ, &size);
}

}  // namespace bridge
