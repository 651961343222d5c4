/*
 * Reads the line table straight from its bytes: the header gives the magic and the entry count,
 * entries and numbers are copied out with memcpy so the bytes need no alignment, and a binary
 * search finds the entry whose range holds the address. The count and each string offset are
 * checked against the table's size before anything is read through them. ProgramLineInfo applies
 * the lookup to the running program's own section.
 */
#include "runtime/linetable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/platform/platform.h"

namespace rt::detail {
namespace {

constexpr std::size_t kHeaderBytes = 2 * sizeof(std::uint32_t);

std::uint32_t U32At(std::span<const std::byte> bytes, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

LineTableEntry EntryAt(std::span<const std::byte> table, std::size_t i) {
  LineTableEntry e;
  std::memcpy(&e, table.data() + kHeaderBytes + i * sizeof e, sizeof e);
  return e;
}

// The zero-terminated string at `offset` of the string area, or false when
// it does not end inside the table.
bool StringAt(std::span<const std::byte> strings, std::uint32_t offset,
              std::string_view& out) {
  if (offset >= strings.size()) return false;
  const auto* start = reinterpret_cast<const char*>(strings.data()) + offset;
  // The search is bounded by the bytes left, so a string without its zero byte is refused rather
  // than read past the table.
  const void* end = std::memchr(start, 0, strings.size() - offset);
  if (end == nullptr) return false;
  out = {start,
         static_cast<std::size_t>(static_cast<const char*>(end) - start)};
  return true;
}

}  // namespace

bool LookUpLine(std::span<const std::byte> table, std::uintptr_t pc,
                ItemText& text) {
  if (table.size() < kHeaderBytes || U32At(table, 0) != kLineTableMagic)
    return false;
  const std::size_t count = U32At(table, sizeof(std::uint32_t));
  // Dividing the space left, instead of multiplying count, keeps a huge count from overflowing.
  if (count > (table.size() - kHeaderBytes) / sizeof(LineTableEntry))
    return false;
  const auto strings =
      table.subspan(kHeaderBytes + count * sizeof(LineTableEntry));
  // The last entry whose range starts at or before pc.
  std::size_t low = 0, high = count;
  // Upper-bound search: with entry addresses 10, 20, 30 and pc 25, low ends at 2, so entry 1 (at
  // 20) holds pc; a pc below 10 leaves low at 0.
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (EntryAt(table, mid).address <= pc)
      low = mid + 1;
    else
      high = mid;
  }
  if (low == 0) return false;
  const LineTableEntry e = EntryAt(table, low - 1);
  std::string_view routine, file;
  // An entry without a file marks code with no line information.
  if (e.file == kNoFile || !StringAt(strings, e.routine, routine) ||
      !StringAt(strings, e.file, file))
    return false;
  Append(text, "  ");
  Append(text, routine);
  Append(text, ",  line ");
  Append(text, IntegerText(static_cast<std::int32_t>(e.line)).view());
  Append(text, " of ");
  Append(text, file);
  return true;
}

bool ProgramLineInfo(std::uintptr_t returnAddress, ItemText& text) {
  return LookUpLine(platform::ProgramSection(kLineTableSection),
                    platform::CallSite(returnAddress), text);
}

}  // namespace rt::detail
