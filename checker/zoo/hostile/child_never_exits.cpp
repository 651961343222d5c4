// Exits at once but leaves a child that sleeps forever holding standard
// output open, ignoring the hangup of a terminal that loses its session
// leader. The child's number goes to child.pid in the current
// directory before the program exits.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

int main() {
  signal(SIGHUP, SIG_IGN);  // before the fork, which the child inherits
  const pid_t child = fork();
  if (child == 0) {
    while (true) pause();
  }
  if (std::FILE* f = std::fopen("child.pid", "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(child));
    std::fclose(f);
  }
  std::puts("parent done");
  return 0;
}
