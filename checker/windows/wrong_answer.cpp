// A Windows program that answers every exercise wrongly: the checker's
// tests expect it to fail.
#include <cstdio>

int main() {
  std::fputs("Hello, world!\n", stdout);
  return 0;
}
