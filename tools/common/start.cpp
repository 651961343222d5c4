/*
 * Forks through the request's fork function, runs its preparation in the child and execs the
 * program. Any failure is written as a StartFailure to a close-on-exec pipe. The parent reads that
 * pipe: a whole message means failure and the child is reaped, while end of file means the exec
 * succeeded.
 */
#include "tools/common/start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tools {

namespace {

// The errno is taken first, before write can change it. Exit code 127 is the usual one for a
// program that cannot start.
[[noreturn]] void ReportAndExit(int report_fd, int step) {
  const StartFailure failure{step, errno};
  [[maybe_unused]] auto n = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

Started StartProgram(const StartRequest& request) {
  Started started;
  int report[2];
  // O_CLOEXEC closes the child's write end on a successful exec. That is what turns the parent's
  // read into end of file.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    started.failed = true;
    started.failure = {kForkStep, errno};
    return started;
  }
  const pid_t pid = request.fork();
  if (pid < 0) {
    started.failed = true;
    started.failure = {kForkStep, errno};
    ::close(report[0]);
    ::close(report[1]);
    return started;
  }
  if (pid == 0) {
    ::close(report[0]);
    const int step = request.prepare();
    if (step != kExecStep) ReportAndExit(report[1], step);
    if (request.envp != nullptr)
      ::execve(request.argv[0], request.argv, request.envp);
    else
      ::execvp(request.argv[0], request.argv);
    ReportAndExit(report[1], kExecStep);
  }
  ::close(report[1]);
  // The parent has closed its own write end just before; with it open, the read would never see
  // end of file.
  started.pid = pid;
  // A full report means the child failed; end of file means the pipe
  // closed on a successful exec.
  started.failed = ReceiveWhole(report[0], started.failure);
  ::close(report[0]);
  // The pid stays set but the child is already reaped, so the caller must not wait for it.
  if (started.failed) ::waitpid(pid, nullptr, 0);
  return started;
}

}  // namespace tools
