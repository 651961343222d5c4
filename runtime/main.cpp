#include "runtime/rt.h"

int main() {
  rt::StartProgram();
  MainBlock();
  rt::Halt(0);
}
