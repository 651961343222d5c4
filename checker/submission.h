// The command that runs a submission. Each case runs in a scratch folder of
// its own, so every word of the command that names an existing file or
// folder is made absolute first.
#pragma once

#include <string>
#include <vector>

namespace checker {

struct Submission {
  std::vector<std::string> command;  // PROGRAM and its ARGs
  std::vector<std::string> paths;    // the words that name existing paths
  bool windows = false;              // PROGRAM is a Windows program (".exe")
};

Submission PrepareSubmission(const std::vector<std::string>& words);

// The submission's command as one line, each word quoted where needed.
std::string ShowCommand(const std::vector<std::string>& command);

}  // namespace checker
