#include "runtime/rt.h"

int main() {
  rt::detail::StartProgram();
  MainBlock();
  rt::Halt(0);
}
