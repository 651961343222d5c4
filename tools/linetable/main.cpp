// linetable EXECUTABLE OUTPUT: writes the line table of a program, read from
// its debugging information, for the build to add to the executable.
#include <cstdio>
#include <exception>
#include <fstream>
#include <utility>

#include "tools/linetable/dwarf.h"
#include "tools/linetable/table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: linetable EXECUTABLE OUTPUT\n");
    return 2;
  }
  try {
    auto ranges = linetable::ReadRanges(argv[1]);
    if (ranges.empty())
      std::fprintf(stderr,
                   "linetable: warning: %s has no line information (built "
                   "without -g?); its reports show addresses only\n",
                   argv[1]);
    const auto table = linetable::BuildTable(std::move(ranges));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()),
              static_cast<std::streamsize>(table.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "linetable: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "linetable: %s\n", e.what());
    return 1;
  }
  return 0;
}
