// The directory a sweep run works in: filling it with data files before
// the run and listing it to compare before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/sweep_files.h"
#include "fuzz/sweep_input.h"
#include "fuzz/sweep_seeds.h"

namespace sweep {

// A directory entry as the sweep compares it before and after a run.
struct Entry {
  bool directory = false;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;

// Every entry of the directory (not its subdirectories' entries), with the
// content of each file.
Listing ListDirectory(const std::filesystem::path& dir);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Puts data files into the run's directory: the program's own files with
// sample or seed content (sometimes read-only, sometimes a directory in
// their place, sometimes absent), and now and then the other files its
// transcripts hold.
void PlaceFiles(Random& random, const std::filesystem::path& dir,
                const std::vector<DataFile>& files, const Seeds& seeds);

}  // namespace sweep
