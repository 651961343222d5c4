// The two terminals the bridge stands between: the user's, which it puts
// into raw mode while it runs, and the program's pseudo-terminal.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

namespace bridge {

// The user's terminal on standard input. Raw mode hands every key to the
// bridge as bytes (Ctrl+C included) and shows the bytes written to it as
// they are, except that a line feed also returns the carriage, as the line
// editor expects.
class UserTerminal {
 public:
  // Remembers the terminal's modes; false when standard input is none.
  static bool Save();
  static bool MakeRaw();
  // Puts the remembered modes back, once; safe to call when not raw.
  static void Restore();
  static const termios& saved();
};

// The program's terminal: line input, no echo (the bridge's line editor
// shows what is typed), Ctrl+C as interrupt and Ctrl+D as end of input,
// output passed on as written, at the user's terminal's speed.
termios ProgramTerminal(const termios& user);

// The size of the user's terminal; false when neither standard input nor
// output knows it.
bool UserWindowSize(winsize& size);

// Gives the program's terminal the user's window size.
void CopyWindowSize(int master);

}  // namespace bridge
