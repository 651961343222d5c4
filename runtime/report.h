// The run-time error report and the backtrace it carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/realfmt.h"
#include "runtime/textfile.h"

namespace rt::detail {

// Collects the return addresses of the active calls, starting with the frame
// `frame` and going outwards while the chain stays inside [stackLow,
// stackHigh), moves outwards and returns into the program's own code.
std::size_t WalkFrames(std::uintptr_t frame, std::uintptr_t stackLow,
                       std::uintptr_t stackHigh, std::uintptr_t* out,
                       std::size_t max);

// Writes "Runtime error N at $XXXXXXXX", the backtrace lines (the error
// address, then each caller) and an empty line to f, one statement a line.
void WriteReport(Text& f, std::uint16_t code, std::uintptr_t address,
                 const std::uintptr_t* callers, std::size_t callerCount);

// Source line information for a backtrace line: fills `text` with what
// follows the address ("  ROUTINE,  line N of PATH") and returns true, or
// returns false for an address outside the program's own routines.
using LineInfoFunction = bool (*)(std::uintptr_t address, ItemText& text);

// Programs built with line information install their source of it here.
void SetLineInfo(LineInfoFunction lineInfo);

// The 8 upper-case hexadecimal digits of a code address.
ItemText AddressText(std::uintptr_t address);

}  // namespace rt::detail
