// Prints lines without end.
#include <cstdio>

int main() {
  while (true) std::fputs("all work and no play\n", stdout);
}
