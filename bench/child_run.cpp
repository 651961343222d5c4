/*
 * Runs one program to its exit and returns its wall time and the processor time the kernel
 * accounted to it. The whole input is written into a pipe and that pipe's write end is closed
 * before the spawn. The spawn maps the pipe ends to standard input and output. The output is then
 * drained and the child reaped.
 */
#include "bench/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace bench {
namespace {

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; }

// Both ends are closed in the started program but for the ones it gets as
// its standard input and output.
bool OpenPipes(int in[2], int out[2]) {
  // If the second pipe fails, the first one's ends are closed so none leak.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) == 0) return true;
  close(in[0]);
  close(in[1]);
  return false;
}

}  // namespace

std::optional<ChildRun> RunChild(const std::string& path,
                                 std::string_view input, const char* dir) {
  int in[2], out[2];
  if (!OpenPipes(in, out)) return std::nullopt;
  // The inputs are far smaller than a pipe's capacity.
  const bool written = write(in[1], input.data(), input.size()) ==
                       static_cast<ssize_t>(input.size());
  // Closed first so the child reads end of input right after the given bytes.
  close(in[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (dir != nullptr) posix_spawn_file_actions_addchdir_np(&actions, dir);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The parent drops its copy of the write end; otherwise the read loop never sees end of file.
  close(out[1]);

  char buffer[4096];
  // Output is discarded until end of file, so the child cannot block on a full pipe.
  while (spawned == 0 && read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and fills usage with its user and system time.
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  const auto end = std::chrono::steady_clock::now();
  // A short write of the input fails the run only after the child has been reaped.
  if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return ChildRun{std::chrono::duration<double>(end - start).count(),
                  Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

}  // namespace bench
