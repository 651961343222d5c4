#include "tools/bridge/keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/bridge/convert.h"

namespace bridge {

namespace {

constexpr char kEsc = '\x1b';

// What each terminal type sends for the editing keys: ANSI and xterm
// sequences, the application-mode forms and the VT220 and rxvt ones.
// clang-format off: a table laid out in columns
constexpr std::array<std::pair<std::string_view, std::string_view>, 17>
    kEditingKeys = {{
        {"\x1b[A", key::kUp},
        {"\x1bOA", key::kUp},
        {"\x1b[B", key::kDown},
        {"\x1bOB", key::kDown},
        {"\x1b[C", key::kRight},
        {"\x1bOC", key::kRight},
        {"\x1b[D", key::kLeft},
        {"\x1bOD", key::kLeft},
        {"\x1b[H", key::kHome},
        {"\x1bOH", key::kHome},
        {"\x1b[1~", key::kHome},
        {"\x1b[7~", key::kHome},
        {"\x1b[F", key::kEnd},
        {"\x1bOF", key::kEnd},
        {"\x1b[4~", key::kEnd},
        {"\x1b[8~", key::kEnd},
        {"\x1b[3~", key::kDelete},
    }};
// clang-format on

enum class Scan { kComplete, kIncomplete };

// The length of the escape sequence at the start of `s` (which starts with
// Esc): CSI (Esc [ parameters, intermediates, one final byte), SS3 (Esc O
// and one byte), or Alt with a key (Esc and one character). A byte that
// cannot continue the sequence ends it before that byte.
Scan SequenceLength(std::string_view s, std::size_t& length) {
  if (s.size() < 2) return Scan::kIncomplete;
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  if (s[1] == kEsc) {  // Esc pressed alone, then something else
    length = 1;
    return Scan::kComplete;
  }
  if (s[1] == 'O') {
    if (s.size() < 3) return Scan::kIncomplete;
    length = byte(2) >= 0x20 && byte(2) < 0x7F ? 3 : 2;
    return Scan::kComplete;
  }
  if (s[1] != '[') {  // Alt and a key, perhaps an accented letter
    const std::size_t needed = byte(1) >= 0xF0   ? 4
                               : byte(1) >= 0xE0 ? 3
                               : byte(1) >= 0xC0 ? 2
                                                 : 1;
    if (s.size() < 1 + needed) return Scan::kIncomplete;
    length = 1 + std::max<std::size_t>(1, Utf8CharLength(s.substr(1)));
    return Scan::kComplete;
  }
  std::size_t i = 2;
  while (i < s.size() && byte(i) >= 0x30 && byte(i) <= 0x3F) ++i;  // parameters
  while (i < s.size() && byte(i) >= 0x20 && byte(i) <= 0x2F)
    ++i;  // intermediates
  if (i == s.size()) return Scan::kIncomplete;
  length = byte(i) >= 0x40 && byte(i) <= 0x7E ? i + 1 : i;
  return Scan::kComplete;
}

std::string_view EditingKey(std::string_view sequence) {
  for (const auto& [sent, form] : kEditingKeys)
    if (sent == sequence) return form;
  return {};
}

}  // namespace

void KeyFilter::Feed(std::string_view typed, std::string& out) {
  pending_.append(typed);
  std::size_t i = 0;
  while (i < pending_.size()) {
    const std::size_t esc = pending_.find(kEsc, i);
    if (esc == std::string::npos) {
      out.append(pending_, i);
      i = pending_.size();
      break;
    }
    out.append(pending_, i, esc - i);
    std::size_t length = 0;
    if (SequenceLength(std::string_view(pending_).substr(esc), length) ==
        Scan::kIncomplete) {
      i = esc;
      break;
    }
    out += EditingKey(std::string_view(pending_).substr(esc, length));
    i = esc + length;
  }
  pending_.erase(0, i);
}

}  // namespace bridge
