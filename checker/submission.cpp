/*
 * Turns a command line into a Submission. Each word naming an existing path is made absolute and
 * normalized, both in the command and in `paths`, so it still resolves from a case's scratch
 * folder; other words pass unchanged. ShowCommand renders a command as one shell-quoted line.
 */
#include "checker/submission.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace checker {

namespace fs = std::filesystem;

namespace {

bool EndsWithExe(const std::string& word) {
  // The comparison ignores case, so "PROG.EXE" counts. A word shorter than four characters never
  // does.
  if (word.size() < 4) return false;
  std::string tail = word.substr(word.size() - 4);
  std::ranges::transform(tail, tail.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  return tail == ".exe";
}

}  // namespace

Submission PrepareSubmission(const std::vector<std::string>& words) {
  Submission s;
  for (const std::string& word : words) {
    std::error_code ec;
    // An empty word is never taken as a path, and an error from exists counts as the path not
    // existing.
    if (!word.empty() && fs::exists(word, ec)) {
      const std::string absolute =
          fs::absolute(word, ec).lexically_normal().string();
      s.command.push_back(absolute);
      s.paths.push_back(absolute);
    } else {
      s.command.push_back(word);
    }
  }
  s.windows = !words.empty() && EndsWithExe(words.front());
  return s;
}

std::string ShowCommand(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) {
    const bool plain =
        !word.empty() && std::ranges::all_of(word, [](unsigned char c) {
          return std::isalnum(c) ||
                 std::string_view("/._-+=:,").find(c) != std::string_view::npos;
        });
    // A word made only of letters, digits and /._-+=:, is shown bare. Any other word, including
    // the empty one shown as '', is put in single quotes with each ' written as '\'', so it's
    // becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += (line.empty() ? "" : " ") + (plain ? word : quoted + "'");
  }
  return line;
}

}  // namespace checker
