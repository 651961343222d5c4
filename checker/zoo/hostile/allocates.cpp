// Takes up to 8 GiB of address space in 64 MiB blocks (without touching
// them) and prints how many MiB it got. Each block is stored through a
// volatile pointer, so that no compiler may leave the allocation out.
#include <cstdio>
#include <cstdlib>

namespace {
void* volatile last_block = nullptr;
}  // namespace

int main() {
  constexpr std::size_t kBlock = std::size_t{64} << 20;
  std::size_t got = 0;
  while (got < (std::size_t{8} << 30)) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    last_block = block;
    got += kBlock;
  }
  std::printf("%zu MiB\n", got >> 20);
  return 0;
}
