// Builds the line table that a program carries for its run-time error
// reports (the layout is described in runtime/linetable.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace linetable {

// A stretch of code [start, end) and the source line it belongs to. An
// empty file means no line information.
struct Range {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t line = 0;
  std::string routine;
  std::string file;
};

// The table for the ranges, in any order: sorted by address, neighbours
// with the same line merged, gaps between ranges marked as having no line,
// each string stored once. Where ranges overlap, the one listed first wins.
// Throws std::runtime_error for an address that does not fit in 32 bits.
std::vector<std::byte> BuildTable(std::vector<Range> ranges);

}  // namespace linetable
