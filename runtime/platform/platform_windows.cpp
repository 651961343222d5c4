// Windows implementation of the platform layer.
#include <windows.h>

#include <cstring>

#include "runtime/platform/platform.h"
#include "runtime/platform/x86_float_mode.h"

namespace rt::detail::platform {
namespace {

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle FromNative(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// The system's codes are the ones OsError numbers.
OsError LastError() { return static_cast<OsError>(::GetLastError()); }

// --- Program code and stack ------------------------------------------------

// The image's own headers, placed by the linker at its base address.
extern "C" IMAGE_DOS_HEADER __ImageBase;

struct CodeRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

// The executable's code section, read from the image's section table.
CodeRange FindProgramCode() {
  const auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (section->Characteristics & IMAGE_SCN_MEM_EXECUTE)
      return {base + section->VirtualAddress,
              base + section->VirtualAddress + section->Misc.VirtualSize};
  return {};
}

const CodeRange programCode = FindProgramCode();

// --- Faults ------------------------------------------------------------------

FaultHandler faultHandler = nullptr;
HANDLE mainThread = nullptr;
std::uintptr_t stackTop = 0;

std::uintptr_t ThreadStackTop() {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  return high;
}

// An SSE exception that the system reports only as "multiple traps": the
// flags of the context's MXCSR tell which one it was.
FaultKind SseFaultKind(DWORD mxcsr) {
  if (mxcsr & 0x01) return FaultKind::kFloatInvalid;
  if (mxcsr & 0x04) return FaultKind::kFloatDivideByZero;
  if (mxcsr & 0x08) return FaultKind::kFloatOverflow;
  if (mxcsr & 0x10) return FaultKind::kFloatUnderflow;
  if (mxcsr & 0x02) return FaultKind::kFloatDenormal;
  return FaultKind::kFloatInexact;
}

FaultKind KindOf(DWORD code, const CONTEXT& context) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return FaultKind::kAccessViolation;
    case EXCEPTION_IN_PAGE_ERROR: return FaultKind::kAccessViolation;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return FaultKind::kArrayBounds;
    case EXCEPTION_ILLEGAL_INSTRUCTION: return FaultKind::kIllegalInstruction;
    case EXCEPTION_PRIV_INSTRUCTION: return FaultKind::kPrivilegedInstruction;
    case EXCEPTION_STACK_OVERFLOW: return FaultKind::kStackOverflow;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return FaultKind::kIntDivideByZero;
    case EXCEPTION_INT_OVERFLOW: return FaultKind::kIntOverflow;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return FaultKind::kFloatDivideByZero;
    case EXCEPTION_FLT_INVALID_OPERATION: return FaultKind::kFloatInvalid;
    case EXCEPTION_FLT_OVERFLOW: return FaultKind::kFloatOverflow;
    case EXCEPTION_FLT_UNDERFLOW: return FaultKind::kFloatUnderflow;
    case EXCEPTION_FLT_INEXACT_RESULT: return FaultKind::kFloatInexact;
    case EXCEPTION_FLT_DENORMAL_OPERAND: return FaultKind::kFloatDenormal;
    case EXCEPTION_FLT_STACK_CHECK: return FaultKind::kFloatStackCheck;
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return SseFaultKind(context.MxCsr);
    default: return FaultKind::kOther;
  }
}

// Moves the context out of system code (a Ctrl+C that arrives while the
// program waits in ReadFile, say) to the program routine that called it,
// with that routine's registers, using the unwind tables every 64-bit
// Windows image carries.
void UnwindIntoProgram(CONTEXT& context) {
  for (int depth = 0; depth < 64 && !IsProgramCode(context.Rip); ++depth) {
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION entry =
        ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (entry == nullptr) {
      // A leaf routine: the return address is on top of the stack.
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += 8;
      continue;
    }
    void* handlerData = nullptr;
    DWORD64 establisher = 0;
    ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, entry,
                       &context, &handlerData, &establisher, nullptr);
  }
}

Fault FaultOf(FaultKind kind, CONTEXT context) {
  if (!IsProgramCode(context.Rip)) UnwindIntoProgram(context);
  Fault fault;
  fault.kind = kind;
  fault.pc = context.Rip;
  fault.frame = context.Rbp;
  fault.sp = context.Rsp;
  return fault;
}

[[noreturn]] void Report(const Fault& fault) {
  // A fault while a fault is being reported ends the process at once.
  static bool reporting = false;
  if (reporting) ExitProcess(255);
  reporting = true;
  // The handler may find the x87 unit still holding the exception that
  // brought it here; the program's settings start it afresh.
  SetFloatingPointMode();
  faultHandler(fault);
  ExitProcess(255);
}

// The stack the report of a stack overflow is made on: the overflowed
// stack has no room left for it.
alignas(16) char ownStack[128 * 1024];

[[noreturn]] void ReportException(EXCEPTION_POINTERS* info) {
  const CONTEXT& context = *info->ContextRecord;
  Report(
      FaultOf(KindOf(info->ExceptionRecord->ExceptionCode, context), context));
}

// Moves to the own stack at once: even the copy of the context that the
// report makes would not fit on the overflowed one.
[[noreturn]] void ReportOnOwnStack(EXCEPTION_POINTERS* info) {
  // The Windows calling convention wants 32 bytes of room for the callee
  // above the return address, and the stack aligned to 16 bytes.
  void* top = ownStack + sizeof ownStack - 32;
  asm volatile(
      "mov %0, %%rsp\n\t"
      "mov %1, %%rcx\n\t"
      "call *%2"
      :
      : "r"(top), "r"(info), "r"(&ReportException)
      : "memory");
  __builtin_unreachable();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
  ReportException(info);
}

// Faults are taken here, before the system looks for handlers, when they
// cannot wait for the unhandled-exception filter: a stack overflow would
// overflow the few pages left on the way there and end the process without
// a word, and the system finds the filter by walking the unwind tables,
// which the program's own code does not carry (it keeps a chain of frame
// pointers instead). Faults in system code go on to the handlers there and
// then to the filter.
LONG WINAPI OnFirstChanceException(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  if (code == EXCEPTION_STACK_OVERFLOW) ReportOnOwnStack(info);
  const CONTEXT& context = *info->ContextRecord;
  if (KindOf(code, context) == FaultKind::kOther || !IsProgramCode(context.Rip))
    return EXCEPTION_CONTINUE_SEARCH;
  ReportException(info);
}

StopHandler stopHandler = nullptr;

// Closing the console window, logging off and shutting down end the process
// from outside: the stop handler runs once, then the system's own handling
// ends the process as it would have without it.
bool OnStopEvent(DWORD event) {
  if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT &&
      event != CTRL_SHUTDOWN_EVENT)
    return false;
  static LONG stopping = 0;
  if (stopHandler != nullptr && ::InterlockedExchange(&stopping, 1) == 0)
    stopHandler();
  return true;
}

// Ctrl+C and Ctrl+Break arrive on a thread of their own. The main thread is
// stopped where it is and the interrupt is reported there.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (OnStopEvent(event)) return FALSE;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  Fault fault;
  fault.kind = FaultKind::kConsoleInterrupt;
  if (::SuspendThread(mainThread) != static_cast<DWORD>(-1) &&
      ::GetThreadContext(mainThread, &context))
    fault = FaultOf(FaultKind::kConsoleInterrupt, context);
  Report(fault);
}

// A file with the read-only attribute is never opened for writing. The
// system refuses that itself, except to a privileged user of a file system
// it emulates (Wine run by the superuser): the check stops that one too.
bool ReadOnlyFile(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

Handle StdHandle(StdStream stream) {
  DWORD which = STD_INPUT_HANDLE;
  if (stream == StdStream::kOutput) which = STD_OUTPUT_HANDLE;
  if (stream == StdStream::kError) which = STD_ERROR_HANDLE;
  // A process started without the stream has no handle (null) for it.
  const HANDLE h = ::GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return kNoHandle;
  return FromNative(h);
}

// Handles are not small numbers that a later open could take over: a
// missing standard stream stays missing without a placeholder.
void ReserveStandardHandles() {}

bool IsCharDevice(Handle handle) {
  return ::GetFileType(Native(handle)) == FILE_TYPE_CHAR;
}

IoResult Read(Handle handle, void* buffer, std::size_t size) {
  // kNoHandle is also the pseudo-handle of the process itself.
  if (handle == kNoHandle) return {0, OsError::kInvalidHandle};
  DWORD got = 0;
  if (::ReadFile(Native(handle), buffer, static_cast<DWORD>(size), &got,
                 nullptr))
    return {got, OsError::kNone};
  // A pipe whose writer has gone is the end of the input.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE) return {};
  return {got, static_cast<OsError>(error)};
}

IoResult Write(Handle handle, const void* buffer, std::size_t size) {
  if (handle == kNoHandle) return {0, OsError::kInvalidHandle};
  const char* data = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    if (!::WriteFile(Native(handle), data + done,
                     static_cast<DWORD>(size - done), &put, nullptr))
      return {done, LastError()};
    if (put == 0) return {done, OsError::kNone};
    done += put;
  }
  return {done, OsError::kNone};
}

OpenResult Open(const char* name, Access access, Creation creation) {
  if (access != Access::kRead && ReadOnlyFile(name))
    return {kNoHandle, OsError::kAccessDenied};
  const DWORD rights = access == Access::kRead ? GENERIC_READ
                       : access == Access::kWrite
                           ? GENERIC_WRITE
                           : GENERIC_READ | GENERIC_WRITE;
  // No sharing: while the file is open here, every other open of it fails
  // with 32, and an open that fails so leaves the file as it was.
  const HANDLE h = ::CreateFileA(
      name, rights, 0, nullptr,
      creation == Creation::kCreateAlways ? CREATE_ALWAYS : OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {kNoHandle, LastError()};
  return {FromNative(h), OsError::kNone};
}

void Close(Handle handle) {
  const HANDLE h = Native(handle);
  if (h == ::GetStdHandle(STD_INPUT_HANDLE) ||
      h == ::GetStdHandle(STD_OUTPUT_HANDLE) ||
      h == ::GetStdHandle(STD_ERROR_HANDLE) || handle == kNoHandle)
    return;
  ::CloseHandle(h);
}

SizeResult FileSize(Handle handle) {
  DWORD high = 0;
  ::SetLastError(NO_ERROR);
  const DWORD low = ::GetFileSize(Native(handle), &high);
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR)
    return {0, LastError()};
  return {(static_cast<std::uint64_t>(high) << 32) | low, OsError::kNone};
}

SizeResult FilePosition(Handle handle) {
  LONG high = 0;
  ::SetLastError(NO_ERROR);
  const DWORD low = ::SetFilePointer(Native(handle), 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
    return {0, LastError()};
  return {(static_cast<std::uint64_t>(high) << 32) | low, OsError::kNone};
}

void InstallFaultHandler(FaultHandler handler) {
  faultHandler = handler;
  // Interrupts are reported from another thread: they need the main
  // thread's handle and stack.
  stackTop = ThreadStackTop();
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                    ::GetCurrentProcess(), &mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  // No message boxes: a fault is the program's to report.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ::SetUnhandledExceptionFilter(OnUnhandledException);
  ::AddVectoredExceptionHandler(1, OnFirstChanceException);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void SetFloatingPointMode() {
  // The x87 unit and SSE both get the programs' rounding and traps, flags
  // cleared. Pending exceptions are dropped first without waiting for them
  // (fnclex), which would raise them again.
  const std::uint16_t x87 = kProgramControlWord;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87));
  const std::uint32_t mxcsr = kProgramMxcsr;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

// SSE traps on these conditions here, so none is ever recorded silently.
FaultKind TakeFloatCondition() { return FaultKind::kOther; }

void InstallStopHandler(StopHandler handler) { stopHandler = handler; }

bool IsProgramCode(std::uintptr_t address) {
  return address >= programCode.begin && address < programCode.end;
}

// The section as the loader mapped it from the file. The image's section
// table holds names of up to 8 characters; a longer name is kept only in
// the file's string table, so such a section is not found.
std::span<const std::byte> ProgramSection(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > IMAGE_SIZEOF_SHORT_NAME) return {};
  const auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const auto* own = reinterpret_cast<const char*>(section->Name);
    if (std::strncmp(own, name, IMAGE_SIZEOF_SHORT_NAME) != 0) continue;
    return {reinterpret_cast<const std::byte*>(base + section->VirtualAddress),
            section->Misc.VirtualSize};
  }
  return {};
}

std::uintptr_t StackTop() {
  if (stackTop == 0) stackTop = ThreadStackTop();
  return stackTop;
}

void* AllocateZeroed(std::size_t size) {
  return ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
}

void Free(void* block) {
  if (block != nullptr) ::HeapFree(::GetProcessHeap(), 0, block);
}

std::uint32_t TickCount() { return ::GetTickCount(); }

void ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code & 0xFF)); }

}  // namespace rt::detail::platform
