// cp852term [--raw] PROGRAM [ARGS...]
//
// Runs a console program that talks in code page 852 on a terminal that
// speaks UTF-8. The program gets a pseudo-terminal of its own; the bridge
// shows its output as UTF-8, and edits the line the user types itself
// (GNU Readline) before it hands the finished line to the program in code
// page 852. Ctrl+C interrupts the program, Ctrl+D or Ctrl+Z and Enter at
// the start of a line end its input. The bridge ends with the program's
// exit code (128+N when signal N killed it).
//
// With --raw, when standard input or output is not a terminal, or when the
// locale's character set is not UTF-8, PROGRAM is simply executed in its
// place, its input and output unchanged.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tools/bridge/locale.h"
#include "tools/bridge/relay.h"
#include "tools/bridge/terminal.h"

int main(int argc, char** argv) {
  int first = 1;
  bool raw = false;
  if (first < argc && std::strcmp(argv[first], "--raw") == 0) {
    raw = true;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--raw] PROGRAM [ARGS...]\n",
                 bridge::kName);
    return 2;
  }
  char** program = argv + first;
  if (raw || !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) ||
      !bridge::UseUtf8Locale() || !bridge::UserTerminal::Save())
    bridge::ExecUnchanged(program);
  return bridge::Bridge(program);
}
