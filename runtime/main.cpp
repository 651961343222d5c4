#include "runtime/rt.h"

int main() {
  rt::StartProgram(__builtin_frame_address(0));
  MainBlock();
  rt::Halt(0);
}
