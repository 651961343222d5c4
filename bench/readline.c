/* The smallest dialogue program in C: it reads one line and ends. Its run,
   from start to exit, is the yardstick for a whole course program run. */
#include <stdio.h>

int main(void) {
  char line[256];
  return fgets(line, sizeof line, stdin) == NULL;
}
