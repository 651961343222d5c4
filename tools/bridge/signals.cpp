/*
 * Installs handlers that only set flags, and keeps the handled signals blocked so they arrive only
 * while the relay waits with the mask that InstallHandlers returns. The stop signals (SIGTERM,
 * SIGHUP, SIGINT, SIGQUIT), SIGCHLD and SIGWINCH each have their own flag. In the child,
 * ResetSignals restores default actions and the original mask before exec. DieBy ends the bridge
 * by re-raising a stop signal with its default action.
 */
#include "tools/bridge/signals.h"

#include <cstdlib>

namespace bridge {

volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t child_changed = 0;
volatile sig_atomic_t resized = 0;

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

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
  // sa_flags stays zero, so there is no SA_RESTART, and a wait that a handled signal interrupts
  // returns with EINTR.
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

sigset_t InstallHandlers(sigset_t& original) {
  const sigset_t handled = HandledSignals();
  ::sigprocmask(SIG_BLOCK, &handled, &original);
  for (int sig : kStopSignals) Handle(sig, OnStop);
  Handle(SIGCHLD, OnChild);
  Handle(SIGWINCH, OnResize);
  // Starts from the original mask, so signals the caller had blocked stay blocked during the wait;
  // only the handled ones are let through.
  sigset_t waiting = original;
  for (int sig : kStopSignals) sigdelset(&waiting, sig);
  sigdelset(&waiting, SIGCHLD);
  sigdelset(&waiting, SIGWINCH);
  return waiting;
}

void ResetSignals(const sigset_t& original) {
  for (int sig : kStopSignals) ::signal(sig, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &original, nullptr);
}

void DieBy(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(sig);
  // Reached only if the raised signal did not end the process; the status then follows the 128+N
  // convention.
  std::_Exit(128 + sig);
}

}  // namespace bridge
