// The run-time error report and the backtrace it carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/itemtext.h"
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
// A program that carries a line table gets each line's routine and source
// line after the address.
void WriteReport(Text& f, std::uint16_t code, std::uintptr_t address,
                 const std::uintptr_t* callers, std::size_t callerCount);

// The 8 upper-case hexadecimal digits of a code address.
ItemText AddressText(std::uintptr_t address);

}  // namespace rt::detail
