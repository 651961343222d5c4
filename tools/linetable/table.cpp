/*
 * Turns code ranges into the flat table the runtime searches. Ranges are sorted by start and
 * trimmed so each address belongs to one range. Each one becomes an entry marking the address
 * where a line, or a stretch with no line, begins. Routine and file names go once each into a
 * NUL-terminated block whose offsets the entries hold. The output is a header, the entries and
 * that block, one after another, in host byte order.
 */
#include "tools/linetable/table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "runtime/linetable.h"

namespace linetable {
namespace {

// The strings of the table, each stored once.
class Strings {
 public:
  // Returns the offset of the first copy of s, appending it with its NUL only when it is new; e.g.
  // after "a.cpp" the next new string starts at 6.
  std::uint32_t Offset(const std::string& s) {
    const auto [it, added] = offsets_.try_emplace(s, bytes_.size());
    if (added) bytes_.insert(bytes_.end(), s.c_str(), s.c_str() + s.size() + 1);
    return it->second;
  }
  const std::vector<char>& Bytes() const { return bytes_; }

 private:
  std::map<std::string, std::uint32_t> offsets_;
  std::vector<char> bytes_;
};

// Gap entries pass range ends through here too, so code ending above 4 GiB is refused as well.
std::uint32_t Address(std::uint64_t address) {
  if (address > UINT32_MAX)
    throw std::runtime_error(
        "code address above 4 GiB: the program must be "
        "linked without position independence");
  return static_cast<std::uint32_t>(address);
}

void Put(std::vector<std::byte>& out, const void* data, std::size_t size) {
  // An empty entries vector may have a null data(), which must not reach memcpy.
  if (size == 0) return;
  const std::size_t at = out.size();
  out.resize(at + size);
  std::memcpy(out.data() + at, data, size);
}

}  // namespace

std::vector<std::byte> BuildTable(std::vector<Range> ranges) {
  std::stable_sort(
      ranges.begin(), ranges.end(),
      [](const Range& a, const Range& b) { return a.start < b.start; });
  Strings strings;
  std::vector<rt::detail::LineTableEntry> entries;
  std::uint64_t covered = 0;  // the end of the code described so far
  auto add = [&](std::uint64_t start, std::uint32_t line, std::uint32_t routine,
                 std::uint32_t file) {
    const rt::detail::LineTableEntry e{Address(start), line, routine, file};
    // Entries arrive sorted by start, so dropping one equal to its predecessor extends the
    // predecessor's stretch; consecutive gaps merge the same way.
    if (!entries.empty() && entries.back().line == e.line &&
        entries.back().routine == e.routine && entries.back().file == e.file)
      return;
    entries.push_back(e);
  };
  auto gap = [&](std::uint64_t start) {
    add(start, 0, 0, rt::detail::kNoFile);
  };
  for (const Range& r : ranges) {
    // Skips empty ranges and ones wholly under earlier ones; a partly covered range keeps only its
    // part past covered, e.g. 0x1000–0x1010 then 0x1008–0x1020 gives the second one from 0x1010.
    if (r.end <= r.start || r.end <= covered) continue;
    const std::uint64_t start = std::max(r.start, covered);
    // covered is 0 only before the first kept range, so no gap entry comes before it.
    if (start > covered && covered != 0) gap(covered);
    if (r.file.empty())
      gap(start);
    else
      add(start, r.line, strings.Offset(r.routine), strings.Offset(r.file));
    covered = r.end;
  }
  if (covered != 0) gap(covered);

  std::vector<std::byte> out;
  const std::uint32_t header[] = {rt::detail::kLineTableMagic,
                                  static_cast<std::uint32_t>(entries.size())};
  Put(out, header, sizeof header);
  Put(out, entries.data(), entries.size() * sizeof(rt::detail::LineTableEntry));
  Put(out, strings.Bytes().data(), strings.Bytes().size());
  return out;
}

}  // namespace linetable
