// Windows programs on Linux: run under Wine, with a Wine prefix of the
// checker's own. Wine's server is started apart from every run and warmed
// before the first case, so that it is no submission's process and its
// start counts against no case's time limit.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace checker {

struct Wine {
  std::vector<std::string> command;  // the words before the program's path
  std::string prefix;                // the Wine prefix
  std::string server;                // wineserver
  // How long Wine takes to start a program once warm; each run's time
  // limit is lengthened by it, so that the limit starts once Wine has.
  std::chrono::milliseconds start_time{0};
};

// Finds Wine; nothing when it is not installed.
std::optional<Wine> FindWine();

// Makes the prefix, starts the server and warms both; returns what failed,
// or nothing.
std::string WarmWine(Wine& wine);

// Ends the server the checker started.
void StopWine(const Wine& wine);

}  // namespace checker
