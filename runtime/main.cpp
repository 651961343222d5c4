#include "runtime/rt.h"

int main() {
#if defined(__wasm__)
  // The platform records WebAssembly's calls itself, up to this function.
  rt::detail::StartProgram();
#else
  rt::detail::StartProgram(__builtin_frame_address(0));
#endif
  MainBlock();
  rt::Halt(0);
}
