#include <filesystem>
#include <random>

#include "tools/transcript/scratch.h"

namespace transcript {

// A folder made by this call is this run's alone: creating one fails when
// the name is taken, and then another name is tried.
ScratchDir MakeScratchDir() {
  namespace fs = std::filesystem;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec)
    return {{}, "cannot find the folder for temporary files: " + ec.message()};
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "transcript.";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    if (fs::create_directory(temp / name, ec)) return {temp / name, {}};
    if (ec) return {{}, "cannot make a working directory: " + ec.message()};
  }
  return {{}, "cannot make a working directory: every name tried is taken"};
}

}  // namespace transcript
