#include "runtime/platform/platform.h"
#include "runtime/rt.h"

int main() {
  // Backtraces end at this function's frame.
  rt::detail::StartProgram(rt::detail::platform::EntryFrame());
  MainBlock();
  rt::Halt(0);
}
