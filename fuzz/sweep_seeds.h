// The seeds of mutated runs: the inputs and files of the transcripts.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sweep {

// What the transcripts give a program to start from.
struct Seeds {
  std::vector<std::string> inputs;
  std::map<std::string, std::vector<std::string>> files;  // by file name
};

// The seeds of every program named by the transcript files (.tr) under
// `root`, by program; none when `root` is empty. Hidden directories and
// build directories are skipped, and so is a malformed file, with a warning.
std::map<std::string, Seeds> ReadSeeds(const std::filesystem::path& root);

}  // namespace sweep
