// A whole program run, from start to exit: a course program answering its
// example input through pipes, against a C program that only reads a line.
// Besides the wall time of a run the benchmarks report the processor time the
// started program used (user and system, as the kernel accounts it at its
// end), which other processes on the machine do not disturb.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "bench/pairs.h"

extern char** environ;

namespace bench {
namespace {

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; }

// Runs the program with `input` on a pipe as its standard input and a pipe
// as its standard output, reads its output to the end and waits for it,
// adding the processor time it used to cpuSeconds. Returns false unless it
// ran and exited with 0.
bool RunOnce(const std::string& path, std::string_view input,
             double& cpuSeconds) {
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  // The input is far smaller than a pipe's capacity.
  const bool written = write(in[1], input.data(), input.size()) ==
                       static_cast<ssize_t>(input.size());
  close(in[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[0]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  const int spawned =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);

  char buffer[4096];
  while (spawned == 0 && read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cpuSeconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunProgram(benchmark::State& state, const std::string& program,
                std::string_view input) {
  const std::string path = std::string(KURZUS_BIN_DIR) + "/" + program;
  if (access(path.c_str(), X_OK) != 0) {
    state.SkipWithError(("not built: " + path).c_str());
    return;
  }
  double cpuSeconds = 0;
  for (auto _ : state) {
    if (!RunOnce(path, input, cpuSeconds)) {
      state.SkipWithError(("failed: " + path).c_str());
      break;
    }
  }
  state.counters["child_cpu"] =
      benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

void AddProgramPairs() {
  // Each program answers the example dialogue of its exercise.
  const struct {
    const char* program;
    const char* input;
  } runs[] = {
      {"cplxrec", "1\n2\n3\n4\n\n"},
      {"calc", "2\n3\n^\n\n"},
  };
  for (const auto& run : runs) {
    AddPair(
        std::string("program-run/") + run.program,
        [run](benchmark::State& state) {
          RunProgram(state, run.program, run.input);
        },
        [](benchmark::State& state) { RunProgram(state, "readline_c", "1\n"); },
        Clock::Wall);
  }
}

}  // namespace bench
