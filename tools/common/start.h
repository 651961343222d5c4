// Starting a program in a child process and learning whether it got as far
// as exec. The child reports a failed step and its errno through a pipe that
// closes on exec, so the parent knows for certain, before it relays a single
// byte, that the program itself is running.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace tools {

// What stopped a child before its program ran: the step that failed
// (kForkStep, kExecStep, or a number the caller's preparation chose) and its
// errno.
struct StartFailure {
  int step = 0;
  int error = 0;
};

inline constexpr int kForkStep = -1;  // the pipe or the fork itself
inline constexpr int kExecStep = 0;

struct Started {
  pid_t pid = -1;  // the child; reaped already when `failed`
  bool failed = false;
  StartFailure failure;  // when `failed`
};

struct StartRequest {
  // Makes the child and returns as fork() does: ::fork by default, or a
  // forkpty() call for a child on a terminal of its own.
  std::function<pid_t()> fork = [] { return ::fork(); };
  // Runs in the child before exec: returns kExecStep when all went well, or
  // the number of the step that failed, with errno set. Only async-signal-
  // safe calls belong here; anything it needs is made before the fork.
  std::function<int()> prepare = [] { return kExecStep; };
  char* const* argv = nullptr;  // argv[0] is the program
  // The program's environment, or null for this process's own, in which
  // case argv[0] is looked up in PATH like a shell does.
  char* const* envp = nullptr;
};

// Reads one fixed-size message from a pipe, again when a signal interrupts
// the read: true when the whole message came, false at end of file or on
// an error.
template <typename Message>
bool ReceiveWhole(int fd, Message& message) {
  ssize_t got;
  do {
    got = ::read(fd, &message, sizeof message);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof message);
}

// Forks, prepares and execs the child, and waits until it has either
// started its program or failed; a child that failed has been reaped.
Started StartProgram(const StartRequest& request);

}  // namespace tools
