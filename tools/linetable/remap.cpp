#include "tools/linetable/remap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/linetable/wasm.h"

namespace linetable {
namespace {

// The range holding `offset`, or null; `sorted` is ordered by start.
const Range* RangeAt(const std::vector<Range>& sorted, std::uint64_t offset) {
  auto it = std::upper_bound(
      sorted.begin(), sorted.end(), offset,
      [](std::uint64_t o, const Range& r) { return o < r.start; });
  while (it != sorted.begin()) {
    --it;
    if (offset < it->end) return it->file.empty() ? nullptr : &*it;
    if (it->end <= it->start) continue;
    break;
  }
  return nullptr;
}

bool SameInstructions(const std::vector<Site>& a, const std::vector<Site>& b) {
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
