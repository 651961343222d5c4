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

// Wine found, its prefix made and its server started and warmed, once for
// the whole process (several submissions may be Windows programs); or why
// that failed.
struct WarmedWine {
  std::optional<Wine> wine;
  std::string error_en, error_hu;
};
const WarmedWine& WarmWineOnce();

// Ends the server, when WarmWineOnce started it.
void StopWine();

}  // namespace checker
