#include "runtime/faults.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/report.h"
#include "runtime/system.h"

namespace rt::detail {

std::uint16_t FaultCode(platform::FaultKind kind) {
  using platform::FaultKind;
  switch (kind) {
    case FaultKind::kAccessViolation:
    case FaultKind::kIllegalInstruction: return kAccessViolation;
    case FaultKind::kArrayBounds: return kRangeCheck;
    case FaultKind::kFloatDenormal: return kRealUnderflow;
    case FaultKind::kFloatDivideByZero: return kDivisionByZero;
    case FaultKind::kFloatInexact:
    case FaultKind::kFloatInvalid: return kInvalidRealOperation;
    case FaultKind::kFloatOverflow: return kRealOverflow;
    case FaultKind::kFloatStackCheck: return kInvalidRealOperation;
    case FaultKind::kFloatUnderflow: return kRealUnderflow;
    case FaultKind::kIntDivideByZero: return kDivisionByZero;
    case FaultKind::kIntOverflow: return kIntegerOverflow;
    case FaultKind::kPrivilegedInstruction: return kPrivilegedInstruction;
    case FaultKind::kStackOverflow: return kStackOverflow;
    case FaultKind::kConsoleInterrupt: return kInterrupted;
    case FaultKind::kOther: return kOtherException;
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
