/*
 * For each function, RemapRanges first checks that both modules list the same call and trap
 * opcodes in the same order. It then pairs the i-th site of the earlier module with the i-th site
 * of the rewritten one. Each earlier site's offset is looked up in the ranges sorted by start, and
 * a range with a file gives its line, routine and file to the new site's extent. Sites in no such
 * range are dropped.
 */
#include "tools/linetable/remap.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/linetable/wasm.h"

namespace linetable {
namespace {

// The range with a line that holds `offset`, or null; `sorted` is ordered
// by start, and the line ranges of DWARF do not overlap.
const Range* RangeAt(const std::vector<Range>& sorted, std::uint64_t offset) {
  // The comparison orders by start, so the element before the result is the last range starting at
  // or before the offset.
  const auto it = std::upper_bound(
      sorted.begin(), sorted.end(), offset,
      [](std::uint64_t o, const Range& r) { return o < r.start; });
  if (it == sorted.begin()) return nullptr;
  const Range& r = *std::prev(it);
  // A range without a file counts as no line. In the tests, the first call of the second function
  // falls in such a range and is dropped.
  return offset < r.end && !r.file.empty() ? &r : nullptr;
}

bool SameInstructions(const std::vector<Site>& a, const std::vector<Site>& b) {
  // The four-iterator form of std::equal returns false when the lengths differ; only opcodes are
  // compared, never offsets.
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const Site& x, const Site& y) { return x.opcode == y.opcode; });
}

}  // namespace

std::vector<Range> RemapRanges(std::vector<Range> ranges,
                               std::span<const std::byte> from,
                               std::span<const std::byte> to) {
  const auto before = FunctionSites(from);
  const auto after = FunctionSites(to);
  if (before.size() != after.size())
    throw std::runtime_error("the modules have different functions");
  // RangeAt does a binary search, so the ranges must be ordered by start, and units may give them
  // in any order.
  std::stable_sort(
      ranges.begin(), ranges.end(),
      [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<Range> out;
  for (std::size_t f = 0; f < before.size(); ++f) {
    if (!SameInstructions(before[f], after[f]))
      throw std::runtime_error("the calls and traps of function " +
                               std::to_string(f) + " differ between modules");
    for (std::size_t i = 0; i < before[f].size(); ++i) {
      const Range* r = RangeAt(ranges, before[f][i].offset);
      if (r == nullptr) continue;
      const Site& site = after[f][i];
      out.push_back({site.offset, site.offset + site.length, r->line,
                     r->routine, r->file});
    }
  }
  return out;
}

}  // namespace linetable
