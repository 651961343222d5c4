// Source line information for the backtrace of a run-time error, looked up
// in a table that the build adds to a program's executable.
//
// The table is a sorted list of code addresses, each starting a range of
// code that ends where the next entry starts:
//   u32 magic ("RTLN"), u32 entry count,
//   entries of four u32: address, line, routine, file,
//   then the strings, each ending in a zero byte.
// Routine and file are offsets into the strings; a file of kNoFile marks
// code with no line information (the runtime's own code, code without
// debugging information, the gaps between routines). The last entry always
// has no line information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/itemtext.h"

namespace rt::detail {

inline constexpr std::uint32_t kLineTableMagic = 0x4E4C5452;  // "RTLN"
// The name of the executable's section that holds the table.
inline constexpr char kLineTableSection[] = ".rtlines";
inline constexpr std::uint32_t kNoFile = 0xFFFFFFFF;

struct LineTableEntry {
  std::uint32_t address;
  std::uint32_t line;
  std::uint32_t routine;
  std::uint32_t file;
};

// Looks up the code at `pc` in `table`: fills `text` with what follows the
// address on a backtrace line ("  ROUTINE,  line N of PATH") and returns
// true, or returns false when the table has no line for it. A damaged table
// gives false, never a read outside it.
bool LookUpLine(std::span<const std::byte> table, std::uintptr_t pc,
                ItemText& text);

// The same for a return address of the backtrace, looked up in the running
// program's own table; false when the program carries none.
bool ProgramLineInfo(std::uintptr_t returnAddress, ItemText& text);

}  // namespace rt::detail
