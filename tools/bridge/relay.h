// Running a program on a pseudo-terminal of its own and relaying between it
// and the user's UTF-8 terminal.
#pragma once

namespace bridge {

inline constexpr const char* kName = "cp852term";
inline constexpr int kCannotStart = 127;
inline constexpr int kOwnFailure = 125;

// Runs argv[0] (looked up in PATH) and relays until its terminal closes;
// returns its exit code, or 128+N when signal N ended it. Standard input
// and output must be the user's terminal, already saved.
int Bridge(char** argv);

// Runs argv[0] in place of this process; returns only on failure, with
// kCannotStart after saying why.
[[noreturn]] void ExecUnchanged(char** argv);

}  // namespace bridge
