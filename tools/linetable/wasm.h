// WebAssembly modules for the line-table tool: their debugging information
// read as an ELF image (so that the same DWARF reader serves both), and the
// module rewritten to carry the line table in place of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace linetable {

// True when the bytes start like a WebAssembly module.
bool IsWasm(std::span<const std::byte> bytes);

// The module's DWARF sections and function symbols (from its name section)
// as an in-memory ELF file. DWARF addresses of WebAssembly are offsets in
// the code section's contents; `codeOffset` receives where those contents
// start in the module, which turns them into the module offsets that
// engines report. Throws std::runtime_error for a malformed module.
std::vector<std::byte> ElfImageOfWasm(std::span<const std::byte> wasm,
                                      std::uint64_t& codeOffset);

// The module without its DWARF sections, with a custom section `name`
// holding `contents` at its end. Every other section is kept byte for byte,
// so that code offsets stay as they were.
std::vector<std::byte> WithSection(std::span<const std::byte> wasm,
                                   std::string_view name,
                                   std::span<const std::byte> contents);

// An instruction at which a run can leave a function's code for a report:
// a call (the frames of a backtrace) or one that can trap.
struct Site {
  std::uint64_t offset = 0;  // in the module, as engines report it
  std::uint64_t length = 0;
  std::uint32_t opcode = 0;  // prefixed ones as prefix << 8 | subopcode
};

// The sites of every defined function, in module order, each function's in
// code order. Throws std::runtime_error for a malformed module or an
// instruction it does not know (SIMD, for one).
std::vector<std::vector<Site>> FunctionSites(std::span<const std::byte> wasm);

}  // namespace linetable
