// Writes 2 GiB to big.dat in the current directory.
#include <cstdio>
#include <vector>

int main() {
  std::FILE* f = std::fopen("big.dat", "wb");
  if (f == nullptr) return 2;
  const std::vector<char> block(1 << 20, 'x');
  for (int i = 0; i < 2048; ++i)
    if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}
