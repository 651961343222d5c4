// linetable EXECUTABLE OUTPUT: writes the line table of a program, read from
// its debugging information, for the build to add to the executable.
// linetable MODULE.wasm OUTPUT.wasm: writes the WebAssembly module with its
// line table in place of its debugging information.
// linetable --from DEBUG.wasm MODULE.wasm OUTPUT.wasm: the same, the lines
// read from DEBUG.wasm, which is MODULE.wasm before wasm-opt passes that
// keep its calls and traps (their DWARF is not kept exact).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/linetable.h"
#include "tools/linetable/dwarf.h"
#include "tools/linetable/remap.h"
#include "tools/linetable/table.h"
#include "tools/linetable/wasm.h"

namespace {

std::vector<std::byte> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  const auto view = std::as_bytes(std::span(bytes.data(), bytes.size()));
  return {view.begin(), view.end()};
}

}  // namespace

int main(int argc, char** argv) {
  const bool remap = argc == 5 && std::string_view(argv[1]) == "--from";
  if (argc != 3 && !remap) {
    std::fprintf(
        stderr,
        "usage: linetable EXECUTABLE OUTPUT\n"
        "       linetable MODULE.wasm OUTPUT.wasm\n"
        "       linetable --from DEBUG.wasm MODULE.wasm OUTPUT.wasm\n");
    return 2;
  }
  const char* source = remap ? argv[2] : argv[1];
  const char* input = remap ? argv[3] : argv[1];
  const char* output = remap ? argv[4] : argv[2];
  try {
    auto ranges = linetable::ReadRanges(source);
    const std::vector<std::byte> module = ReadFile(input);
    const bool wasm = linetable::IsWasm(module);
    if (ranges.empty())
      std::fprintf(stderr,
                   "linetable: warning: %s has no line information (built "
                   "without -g?); its reports show addresses only\n",
                   source);
    if (remap)
      ranges =
          linetable::RemapRanges(std::move(ranges), ReadFile(source), module);
    auto table = linetable::BuildTable(std::move(ranges));
    if (wasm)
      table =
          linetable::WithSection(module, rt::detail::kLineTableSection, table);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()),
              static_cast<std::streamsize>(table.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "linetable: cannot write %s\n", output);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "linetable: %s\n", e.what());
    return 1;
  }
  return 0;
}
