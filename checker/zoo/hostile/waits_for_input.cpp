// Waits for input that never comes: reads standard input, and after its
// end goes on waiting anyway.
#include <unistd.h>

int main() {
  char c;
  while (true)
    if (read(0, &c, 1) <= 0) sleep(1);
}
