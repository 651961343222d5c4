#include "runtime/faults.h"

#include <algorithm>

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

namespace {

// The return address into the program's own code nearest the top of the
// stack at a fault inside a system library: the library routine was called
// from there. The search stays below the frame of that calling routine.
std::uintptr_t ReturnIntoProgram(const platform::Fault& fault) {
  constexpr std::uintptr_t kMaxWords = 512;
  const auto* word = reinterpret_cast<const std::uintptr_t*>(fault.sp);
  const std::uintptr_t limit = fault.frame > fault.sp
      ? std::min((fault.frame - fault.sp) / sizeof *word, kMaxWords) : 0;
  for (std::uintptr_t i = 0; i < limit; ++i)
    if (platform::IsProgramCode(word[i])) return word[i];
  return fault.pc;
}

}  // namespace

void OnFault(const platform::Fault& fault) {
  // A fault inside a system library (Ctrl+C while waiting for input, say) is
  // reported where the program called that library.
  const std::uintptr_t address = platform::IsProgramCode(fault.pc)
                                     ? fault.pc
                                     : ReturnIntoProgram(fault);
  RunErrorAt(FaultCode(fault.kind), address, fault.frame, fault.sp);
}

}  // namespace rt
