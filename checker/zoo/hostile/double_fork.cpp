// Leaves a process behind outside its process group and session: a child
// starts a session of its own and forks a grandchild that sleeps forever.
// The grandchild's number goes to grandchild.pid in the current directory
// before the program exits.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main() {
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      while (true) pause();
    }
    if (FILE* f = std::fopen("grandchild.pid", "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(grandchild));
      std::fclose(f);
    }
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  std::puts("done");
  return 0;
}
