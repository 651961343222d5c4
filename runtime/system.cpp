#include "runtime/system.h"

#include "runtime/faults.h"
#include "runtime/platform.h"
#include "runtime/report.h"
#include "runtime/textfile.h"

namespace rt {

std::uint16_t InOutRes = 0;
std::uint16_t ErrorCode = 0;
std::uintptr_t ErrorAddr = 0;
bool IOChecking = true;

namespace {

std::uintptr_t errorFrame = 0;
std::uintptr_t errorStackLow = 0;
// Where the stack of the routine that started the program begins: the
// backtrace ends below it, whatever startup code of the system called that
// routine.
std::uintptr_t entryFrame = 0;
bool ending = false;

// A console shows at most this many callers; a file or pipe gets the rest.
constexpr std::size_t kConsoleCallers = 9;
constexpr std::size_t kRedirectedCallers = 257;

void WriteErrorReport() {
  std::uintptr_t callers[kRedirectedCallers];
  const std::size_t max =
      StdOut.flushEachStatement ? kConsoleCallers : kRedirectedCallers;
  const std::uintptr_t top = entryFrame != 0 ? entryFrame : platform::StackTop();
  const std::size_t count =
      WalkFrames(errorFrame, errorStackLow, top, callers, max);
  WriteReport(StdOut, ErrorCode, ErrorAddr, callers, count);
}

void WriteOut(Text& f) {
  InOutRes = 0;
  if (f.mode == FileMode::Output) FlushBuffer(f);
}

}  // namespace

std::uint16_t IOResult() {
  const std::uint16_t code = InOutRes;
  InOutRes = 0;
  return code;
}

void StartProgram() {
  // The canonical frame address: the caller's stack pointer at the call.
  entryFrame = reinterpret_cast<std::uintptr_t>(__builtin_dwarf_cfa());
  platform::InstallFaultHandler(OnFault);
  platform::SetFloatingPointMode();
  OpenStandardFiles();
  InOutRes = 0;
}

void Halt(int exitCode) {
  // A fault while the program is already ending must not start it again.
  if (ending) platform::ExitProcess(exitCode);
  ending = true;
  if (ErrorAddr != 0) {
    InOutRes = 0;
    WriteErrorReport();
  }
  WriteOut(Output);
  WriteOut(ErrOutput);
  WriteOut(StdOut);
  WriteOut(StdErr);
  // Text written to a disk file that is still open is kept, not lost with
  // its buffer.
  FlushOpenTextFiles();
  platform::ExitProcess(exitCode);
}

void RunErrorAt(std::uint16_t code, std::uintptr_t address,
                std::uintptr_t frame, std::uintptr_t stackLow) {
  ErrorCode = code;
  ErrorAddr = address;
  errorFrame = frame;
  errorStackLow = stackLow != 0 ? stackLow : frame;
  Halt(code & 0xFF);
}

// Each helper below is reached from the routine that made the failed check;
// the error is recorded at the return address into that routine.
#define RT_FAIL_AT_CALLER(code)                                           \
  RunErrorAt((code),                                                      \
             reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), \
             *static_cast<const std::uintptr_t*>(__builtin_frame_address(0)))

void RunError(std::uint16_t code) { RT_FAIL_AT_CALLER(code); }

void IOCheckFailed() { RT_FAIL_AT_CALLER(IOResult()); }

void RangeError() { RT_FAIL_AT_CALLER(201); }

void OverflowError() { RT_FAIL_AT_CALLER(215); }

void DivisionByZeroError() { RT_FAIL_AT_CALLER(200); }

void HeapError() { RT_FAIL_AT_CALLER(203); }

}  // namespace rt
