/*
 * Collects the seeds in one walk of the transcript tree. Each .tr file is parsed into cases, and
 * each case adds its input and its file bodies to the Seeds of the program it names. Files are
 * grouped by name, so one file name that occurs in several cases gives several candidate contents.
 */
#include "fuzz/sweep_seeds.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/transcript/casefile.h"

namespace sweep {

namespace fs = std::filesystem;

std::map<std::string, Seeds> ReadSeeds(const fs::path& root) {
  std::map<std::string, Seeds> seeds;
  if (root.empty()) return seeds;
  std::error_code error;
  // With the error_code forms, a root that cannot be read or a step that fails ends the walk
  // quietly, keeping what was gathered so far.
  fs::recursive_directory_iterator it(root, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory() && (name.starts_with('.') || name == "build")) {
      it.disable_recursion_pending();
      continue;
    }
    if (path.extension() != ".tr" || !it->is_regular_file()) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    try {
      for (const transcript::Case& c :
           transcript::ParseCaseFile(text, path.string())) {
        Seeds& s = seeds[c.program];
        s.inputs.push_back(c.input);
        for (const transcript::FileBody& f : c.files)
          s.files[f.name].push_back(f.bytes);
      }
    } catch (const transcript::CaseFileError& e) {
      std::fprintf(stderr, "sweep: seeds skipped: %s\n", e.what());
    }
  }
  return seeds;
}

}  // namespace sweep
