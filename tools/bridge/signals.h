// The signals the bridge handles. They stay blocked except while it waits
// for input or output, so that each is seen between two steps of the relay.
#pragma once

#include <signal.h>

namespace bridge {

// Set by the handlers; the relay clears what it has dealt with.
extern volatile sig_atomic_t stop_signal;    // SIGTERM, SIGHUP, SIGINT, SIGQUIT
extern volatile sig_atomic_t child_changed;  // SIGCHLD
extern volatile sig_atomic_t resized;        // SIGWINCH

// Blocks the handled signals and installs their handlers. `original` gets
// the mask before; the result is the mask to wait with (the original one,
// with the handled signals let through).
sigset_t InstallHandlers(sigset_t& original);

// In the child: the signal state the program would have had without the
// bridge. Async-signal-safe.
void ResetSignals(const sigset_t& original);

// Ends the bridge by the stop signal `sig`, with its default action, so
// that the caller sees it.
[[noreturn]] void DieBy(int sig);

}  // namespace bridge
