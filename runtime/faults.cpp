#include "runtime/faults.h"

#include "runtime/report.h"
#include "runtime/system.h"

namespace rt {

std::uint16_t FaultCode(platform::FaultKind kind) {
  using platform::FaultKind;
  switch (kind) {
    case FaultKind::AccessViolation: return 216;
    case FaultKind::IllegalInstruction: return 216;
    case FaultKind::ArrayBounds: return 201;
    case FaultKind::FloatDenormal: return 206;
    case FaultKind::FloatDivideByZero: return 200;
    case FaultKind::FloatInexact: return 207;
    case FaultKind::FloatInvalid: return 207;
    case FaultKind::FloatOverflow: return 205;
    case FaultKind::FloatStackCheck: return 207;
    case FaultKind::FloatUnderflow: return 206;
    case FaultKind::IntDivideByZero: return 200;
    case FaultKind::IntOverflow: return 215;
    case FaultKind::PrivilegedInstruction: return 218;
    case FaultKind::StackOverflow: return 202;
    case FaultKind::ConsoleInterrupt: return 217;
    case FaultKind::Other: return 255;
  }
  return 255;
}

void OnFault(const platform::Fault& fault) {
  std::uintptr_t address = fault.pc;
  std::uintptr_t frame = fault.frame;
  // A fault inside a system library (Ctrl+C while waiting for input, say) is
  // reported at the innermost call from the program's own code.
  if (!platform::IsProgramCode(address)) {
    std::uintptr_t callers[1];
    if (WalkFrames(frame, fault.sp, platform::StackTop(), callers, 1) == 1) {
      address = callers[0];
      frame = *reinterpret_cast<const std::uintptr_t*>(frame);
    }
  }
  RunErrorAt(FaultCode(fault.kind), address, frame, fault.sp);
}

}  // namespace rt
