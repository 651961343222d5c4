// The software unit's conditions turned into the programs' run-time errors:
// an operation that raised invalid operation, division by zero or overflow
// stops the program with 207, 200 or 205 right there. The check is inlined
// into the program, so the report's address lies in the program's own code,
// as it does when the processor traps. Used by the software unit for every
// operation and by the x87 unit for the logarithm and exponential steps,
// which every build computes with the software unit's code.
#pragma once

#include <cstdint>

#include "runtime/errors.h"
#include "runtime/real/soft80_internals.h"

namespace rt::detail {

// The run-time error of the first trapped condition raised, 0 for none.
constexpr std::uint16_t ErrorCodeOf(soft::Flags flags) {
  if (flags.Any(kInvalid)) return kInvalidRealOperation;
  if (flags.Any(kDivideByZero)) return kDivisionByZero;
  if (flags.Any(kOverflow)) return kRealOverflow;
  return 0;
}

// Stops the program when the operation raised a trapped condition.
[[gnu::always_inline]] constexpr void CheckFlags(soft::Flags flags) {
  if (flags.Any(kTrapped)) [[unlikely]]
    RunError(ErrorCodeOf(flags));
}

}  // namespace rt::detail
