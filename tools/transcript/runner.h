// Running a program with given standard input, through pipes or through a
// pseudo-terminal, and capturing what it writes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tools/transcript/casefile.h"

namespace transcript {

struct RunRequest {
  std::string program;  // path of the executable
  // A command that starts programs built for another system (an emulator
  // or launcher); the program's path is its last argument. Empty: the
  // program is started directly.
  std::vector<std::string> emulator;
  std::string work_dir;  // the program's current directory
  std::string input;     // bytes for its standard input
  Mode mode = Mode::kPipe;
  // Bytes the program's data and heap may take (RLIMIT_DATA); 0 for no
  // limit. The runtime takes its heap in 4 MiB steps, so the program's
  // first allocation fails under a limit below that.
  std::size_t heap_limit = 0;
  std::chrono::milliseconds timeout{10000};
  std::size_t output_cap = 0; std::uint64_t file_size_limit = 0, memory_limit = 0; bool contain = false; int run_as_uid = -1, run_as_gid = -1;
};

struct RunResult {
  std::string output;       // standard output
  std::string errors;       // standard error
  std::string start_error;  // set when the program could not be started
  bool timed_out = false;   // killed after the timeout
  int exit_code = -1;       // when it exited by itself
  int signal = 0;           // when a signal ended it
  bool output_capped = false; std::chrono::milliseconds cpu_time{0}, wall_time{0}; int descendants_killed = 0;
};

// Runs the program and waits for it, at most for the timeout; then its
// whole process group is killed.
//
// Pipe mode: standard input is a pipe that gets the input and is then
// closed. Tty mode: standard input and output are a pseudo-terminal, with
// canonical input, no echo and no output processing; after the input comes
// end of file (Ctrl+D; twice when the input does not end in a line end, as
// the first one only ends the unfinished line). Standard error is a pipe in
// both modes.
RunResult RunProgram(const RunRequest& request);

// "SIGSEGV (Segmentation fault)" and the like.
std::string DescribeSignal(int signal);

}  // namespace transcript
