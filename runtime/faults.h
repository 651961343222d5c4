// Processor faults turned into run-time errors.
#pragma once

#include <cstdint>

#include "runtime/platform/platform.h"

namespace rt::detail {

// The run-time error number of a processor fault.
std::uint16_t FaultCode(platform::FaultKind kind);

// Stops the program with the fault's run-time error.
[[noreturn]] void OnFault(const platform::Fault& fault);

}  // namespace rt::detail
