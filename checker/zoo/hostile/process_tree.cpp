// Leaves a tree of 39 processes behind, three levels deep below the
// program, each in a session of its own and sleeping forever: killing the
// top of the tree only orphans the level below it. Each process appends its
// number to tree.pids in the current directory; the program exits once the
// whole tree is there, which it learns when every process has closed its
// copy of a pipe's write end.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace {

constexpr int kLevels = 3;
constexpr int kBranches = 3;

// Makes this process's children and returns whether this is one of them.
bool Branch() {
  for (int i = 0; i < kBranches; ++i)
    if (fork() == 0) return true;
  return false;
}

}  // namespace

int main() {
  int ready[2];
  if (pipe(ready) != 0) return 2;
  const int pids = open("tree.pids", O_WRONLY | O_CREAT | O_APPEND, 0644);
  const pid_t program = getpid();
  for (int level = 0; level < kLevels && Branch(); ++level) {
    setsid();
    const std::string line = std::to_string(getpid()) + "\n";
    if (write(pids, line.data(), line.size()) < 0) return 2;
  }
  close(ready[1]);
  if (getpid() != program) {
    while (true) pause();
  }
  char c;
  while (read(ready[0], &c, 1) > 0) {
  }
  return 0;
}
