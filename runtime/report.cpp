/*
 * Produces the run-time error report: WalkFrames collects return addresses up the frame-pointer
 * chain, AddressText renders each as eight hex digits, and WriteReport writes the heading, the
 * error address and every caller, one line each.
 */
#include "runtime/report.h"

#include "runtime/linetable.h"
#include "runtime/platform/platform.h"
#include "runtime/textitems.h"

namespace rt::detail {

std::size_t WalkFrames(std::uintptr_t frame, std::uintptr_t stackLow,
                       std::uintptr_t stackHigh, std::uintptr_t* out,
                       std::size_t max) {
  std::size_t n = 0;
  // A frame is read only when it is aligned and both of its slots lie inside the stack bounds.
  while (n < max && frame >= stackLow && frame % alignof(std::uintptr_t) == 0 &&
         frame + 2 * sizeof(std::uintptr_t) <= stackHigh) {
    // A frame holds the caller's frame pointer and then the return address.
    // A frame pointer read back from the stack is an address to follow.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* slots = reinterpret_cast<const std::uintptr_t*>(frame);
    if (!platform::IsProgramCode(slots[1])) break;
    out[n++] = slots[1];
    // A link that does not move to a higher address could loop, so the walk ends here, keeping
    // this frame's return address.
    if (slots[0] <= frame) break;
    frame = slots[0];
  }
  return n;
}

ItemText AddressText(std::uintptr_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  ItemText t;
  // Shifts 28 down to 0 give eight nibbles, most significant first, so 0x401234 becomes 00401234
  // and any bits above the low 32 are dropped.
  for (int shift = 28; shift >= 0; shift -= 4)
    t.chars[t.length++] = kDigits[(address >> shift) & 0xF];
  return t;
}

namespace {

void WriteAddressLine(Text& f, std::uintptr_t address) {
  WriteString(f, "  $");
  WriteString(f, AddressText(address).view());
  ItemText info;
  if (ProgramLineInfo(address, info)) WriteString(f, info.view());
  WriteLineEnd(f);
  EndStatement(f);
}

}  // namespace

void WriteReport(Text& f, std::uint16_t code, std::uintptr_t address,
                 const std::uintptr_t* callers, std::size_t callerCount) {
  WriteString(f, "Runtime error ");
  WriteInteger(f, code);
  WriteString(f, " at $");
  WriteString(f, AddressText(address).view());
  WriteLineEnd(f);
  EndStatement(f);
  WriteAddressLine(f, address);
  for (std::size_t i = 0; i < callerCount; ++i) WriteAddressLine(f, callers[i]);
  WriteLineEnd(f);
  EndStatement(f);
}

}  // namespace rt::detail
