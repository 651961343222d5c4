// Sorting what a terminal sends into keys. Text and control characters
// pass; a key that sends an escape sequence passes only when it is one of
// the editing keys, rewritten into the one form the line editor is bound
// to, and is dropped whole otherwise, so that no other key's sequence can
// end up in a typed line.
#pragma once

#include <string>
#include <string_view>

namespace bridge {

// The forms of the editing keys handed on.
namespace key {
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kDelete = "\x1b[3~";
}  // namespace key

class KeyFilter {
 public:
  // Appends the keys of `typed` that are complete to `out`. An escape
  // sequence cut off at the end of `typed` waits for the rest.
  void Feed(std::string_view typed, std::string& out);

  // Whether the start of an escape sequence is waiting for its rest.
  bool waiting() const { return !pending_.empty(); }

  // No rest came in time: what waits was the Esc key alone, or a sequence
  // cut short. Either way it is dropped.
  void GiveUp() { pending_.clear(); }

 private:
  std::string pending_;
};

}  // namespace bridge
