// Running a program with given standard input, through pipes or through a
// pseudo-terminal, and capturing what it writes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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
  // Bytes kept of standard output and of standard error each; 0 for no
  // limit. A program that writes more is killed at once, as at a timeout.
  std::size_t output_cap = 0;
  // The largest file the program may write (RLIMIT_FSIZE); 0 for no limit.
  // A write past it fails with EFBIG, or SIGXFSZ ends the program.
  std::uint64_t file_size_limit = 0;
  // Bytes of address space the program may take (RLIMIT_AS); 0 for no
  // limit.
  std::uint64_t memory_limit = 0;
  // Contains the run: everything the program starts, even in a session of
  // its own, is killed and reaped when the program ends or the run is
  // stopped, and the run does not wait for output held open by such
  // processes. The program leads a session of its own and dumps no core.
  // A program running as the runner's own user could still signal the
  // runner or its supervisor; run_as_uid keeps an untrusted one from that.
  bool contain = false;
  // When not -1 and this process runs as root, the program runs with this
  // group and user (and no supplementary groups), so that file permissions
  // bind it.
  int run_as_uid = -1;
  int run_as_gid = -1;
};

struct RunResult {
  std::string output;          // standard output
  std::string errors;          // standard error
  std::string start_error;     // set when the program could not be started
  bool timed_out = false;      // killed after the timeout
  int exit_code = -1;          // when it exited by itself
  int signal = 0;              // when a signal ended it
  bool output_capped = false;  // killed for writing more than the cap
  // User and system CPU time of the program and of those of its descendants
  // that were reaped: near the timeout for a program that loops, near 0 for
  // one that waits.
  std::chrono::milliseconds cpu_time{0};
  std::chrono::milliseconds wall_time{0};  // from start to end of the run
  // Contained runs: processes still running after the program ended (or at
  // the timeout, besides the program) that had to be killed.
  int descendants_killed = 0;
};

// Runs the program and waits for it, at most for the timeout; then its
// whole process group is killed (a contained run: all its descendants).
//
// Pipe mode: standard input is a pipe that gets the input and is then
// closed. Tty mode: standard input and output are a pseudo-terminal, with
// canonical input, no echo and no output processing; after the input comes
// end of file (Ctrl+D; twice when the input does not end in a line end, as
// the first one only ends the unfinished line). Standard error is a pipe in
// both modes.
//
// Several threads may run programs at once: each contained run has a
// supervisor of its own and kills only what its program started.
RunResult RunProgram(const RunRequest& request);

// "SIGSEGV (Segmentation fault)" and the like.
std::string DescribeSignal(int signal);

}  // namespace transcript
