#include "runtime/faults.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/report.h"
#include "runtime/system.h"

namespace rt::detail {

std::uint16_t FaultCode(platform::FaultKind kind) {
  using platform::FaultKind;
  switch (kind) {
    case FaultKind::AccessViolation:
    case FaultKind::IllegalInstruction: return kAccessViolation;
    case FaultKind::ArrayBounds: return kRangeCheck;
    case FaultKind::FloatDenormal: return kRealUnderflow;
    case FaultKind::FloatDivideByZero: return kDivisionByZero;
    case FaultKind::FloatInexact:
    case FaultKind::FloatInvalid: return kInvalidRealOperation;
    case FaultKind::FloatOverflow: return kRealOverflow;
    case FaultKind::FloatStackCheck: return kInvalidRealOperation;
    case FaultKind::FloatUnderflow: return kRealUnderflow;
    case FaultKind::IntDivideByZero: return kDivisionByZero;
    case FaultKind::IntOverflow: return kIntegerOverflow;
    case FaultKind::PrivilegedInstruction: return kPrivilegedInstruction;
    case FaultKind::StackOverflow: return kStackOverflow;
    case FaultKind::ConsoleInterrupt: return kInterrupted;
    case FaultKind::Other: return kOtherException;
  }
  return kOtherException;
}

namespace {

// The return address into the program's own code nearest the top of the
// stack at a fault inside a system library: the library routine was called
// from there. The search stays below the frame of that calling routine.
std::uintptr_t ReturnIntoProgram(const platform::Fault& fault) {
  constexpr std::uintptr_t kMaxWords = 512;
  // The stack pointer the fault left is an address to read the stack
  // through.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* word = reinterpret_cast<const std::uintptr_t*>(fault.sp);
  const std::uintptr_t limit =
      fault.frame > fault.sp
          ? std::min((fault.frame - fault.sp) / sizeof *word, kMaxWords)
          : 0;
  for (std::uintptr_t i = 0; i < limit; ++i)
    if (platform::IsProgramCode(word[i])) return word[i];
  return fault.pc;
}

}  // namespace

void OnFault(const platform::Fault& fault) {
  // A fault inside a system library (Ctrl+C while waiting for input, say) is
  // reported where the program called that library.
  const std::uintptr_t address =
      platform::IsProgramCode(fault.pc) ? fault.pc : ReturnIntoProgram(fault);
  RunErrorAt(FaultCode(fault.kind), address, fault.frame, fault.sp);
}

}  // namespace rt::detail
