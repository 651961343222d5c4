#include "runtime/system.h"

#include "runtime/errors.h"
#include "runtime/faults.h"
#include "runtime/platform/platform.h"
#include "runtime/report.h"
#include "runtime/textfile.h"

namespace rt {

using namespace detail;

std::uint16_t InOutRes = 0;
std::uint16_t detail::ErrorCode = 0;
std::uintptr_t detail::ErrorAddr = 0;
bool IOChecking = true;

namespace {

std::uintptr_t errorFrame = 0;
std::uintptr_t entryFrame = 0;
std::uintptr_t errorStackLow = 0;
bool ending = false;

// A console shows at most this many callers; a file or pipe gets the rest.
constexpr std::size_t kConsoleCallers = 9;
constexpr std::size_t kRedirectedCallers = 257;

void WriteErrorReport() {
  std::uintptr_t callers[kRedirectedCallers];
  const std::size_t max =
      StdOut.flushEachStatement ? kConsoleCallers : kRedirectedCallers;
  // The walk ends at the entry function's frame: the start-up code that
  // called it is not the program's, even when it is linked into it.
  const std::uintptr_t top =
      entryFrame != 0 ? entryFrame : platform::StackTop();
  const std::size_t count =
      WalkFrames(errorFrame, errorStackLow, top, callers, max);
  WriteReport(StdOut, ErrorCode, ErrorAddr, callers, count);
}

// Writes out the buffer of a file open for output; false when that failed.
bool WriteOut(Text& f) {
  InOutRes = 0;
  if (f.mode == FileMode::kOutput) FlushBuffer(f);
  return InOutRes == 0;
}

// Writes out the standard files, then every disk file still open for output,
// so that text written to one is kept, not lost with its buffer. Returns
// false when the text of standard output could not all be written.
bool WriteOutFiles() {
  const bool output = WriteOut(Output);
  WriteOut(ErrOutput);
  const bool stdOut = WriteOut(StdOut);
  WriteOut(StdErr);
  FlushOpenTextFiles();
  InOutRes = 0;
  return output && stdOut;
}

// A request from outside to end the program: whatever it wrote is kept, then
// the platform ends the process by that request's signal.
void OnStop() {
  if (ending) return;
  ending = true;
  WriteOutFiles();
}

}  // namespace

std::uint16_t IOResult() {
  const std::uint16_t code = InOutRes;
  InOutRes = 0;
  return code;
}

void detail::StartProgram(const void* entry) {
  entryFrame = reinterpret_cast<std::uintptr_t>(entry);
  platform::ReserveStandardHandles();
  platform::InstallFaultHandler(OnFault);
  platform::InstallStopHandler(OnStop);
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
  // A program that ends well but could not hand over its output has failed
  // as a short write does.
  const bool outputKept = WriteOutFiles();
  platform::ExitProcess(exitCode == 0 && !outputKept ? kDiskWrite : exitCode);
}

void detail::RunErrorAt(std::uint16_t code, std::uintptr_t address,
                        std::uintptr_t frame, std::uintptr_t stackLow) {
  ErrorCode = code;
  ErrorAddr = address;
  errorFrame = frame;
  errorStackLow = stackLow != 0 ? stackLow : frame;
  Halt(code & 0xFF);
}

// Each helper below is reached from the routine that made the failed check.
void RunError(std::uint16_t code) { RT_FAIL_AT_CALLER(code); }

void detail::IOCheckFailed() { RT_FAIL_AT_CALLER(IOResult()); }

void detail::RangeError() { RT_FAIL_AT_CALLER(kRangeCheck); }

void detail::OverflowError() { RT_FAIL_AT_CALLER(kIntegerOverflow); }

void detail::DivisionByZeroError() { RT_FAIL_AT_CALLER(kDivisionByZero); }

void detail::HeapError() { RT_FAIL_AT_CALLER(kHeapOverflow); }

void detail::FloatValueCheck(double value) {
  const platform::FaultKind kind = platform::FloatConditionOf(value);
  if (kind != platform::FaultKind::kOther) RT_FAIL_AT_CALLER(FaultCode(kind));
}

}  // namespace rt
