// Everything the runtime needs from the operating system, behind one small
// interface. Only the platform files (platform_linux.cpp,
// platform_windows.cpp, platform_wasm.cpp) include system headers for files,
// signals, time or memory; the rest of the runtime calls these functions.
//
// Errors are reported as the Windows-style codes that the run-time error
// numbers are built from (OsError), so the code above this layer is the same
// on every operating system.
//
// This header is also the one place above the platform files that knows the
// target: what differs with it beyond the operating system (how return
// addresses and frames are found, what a double value tells) is chosen at
// its end, so the code that uses it has one body for every target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rt::detail::platform {

// Operating-system error codes, with the numbers of the system the programs
// were written for: a code that has no run-time error of its own is reported
// with this number.
enum class OsError : std::uint16_t {
  kNone = 0,
  kInvalidFunction = 1,  // a pipe or terminal has no position or size
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kWriteProtected = 19,  // the first of the codes 19 to 31 (150 to 162)
  kGeneralFailure = 31,  // the last of them
  kSharingViolation = 32,
  kInvalidParameter = 87,
  kDiskFull = 112,
  kInvalidName = 123,
  kDirectoryNotEmpty = 145,
  kAlreadyExists = 183,
};

// An open file or stream: a file descriptor or a system handle, which is a
// pointer, so the type holds either.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class StdStream { kInput, kOutput, kError };

// The handle of a standard stream; it is never closed by the runtime.
// A stream that was closed when the program started stays closed for it:
// its handle is kNoHandle, which every read and write refuses with
// kInvalidHandle.
Handle StdHandle(StdStream stream);

// Occupies the numbers of standard streams closed at start with a
// placeholder, so that no file opened later takes one of them. Called
// before anything else opens a file.
void ReserveStandardHandles();

// True when the handle is a character device (a console): output to it is
// written out at the end of every statement.
bool IsCharDevice(Handle handle);

// The outcome of a read or write: bytes moved, and the error if any.
struct IoResult {
  std::size_t bytes = 0;
  OsError error = OsError::kNone;
};

// Reads at least 1 and at most `size` bytes (size >= 1), waiting for them.
// Zero bytes and no error is the end of input; a pipe whose writer has gone
// counts as that too. On a terminal a whole line is delivered at a time and
// its LF arrives as CR LF, as a console hands it over (a line longer than
// `size` comes in several reads); the end of input typed there (Ctrl+D)
// stays the end for every later read.
IoResult Read(Handle handle, void* buffer, std::size_t size);

// Writes all `size` bytes, retrying after interruptions. Fewer bytes moved
// than asked means the write failed; a pipe without a reader fails the write
// (once InstallFaultHandler has run) instead of ending the process.
IoResult Write(Handle handle, const void* buffer, std::size_t size);

// Files. Names are relative to the current directory; "\" and "/" both
// separate directories. A file is never shared: opening a file that is
// already open, here or in another program, fails with kSharingViolation.
// A missing file is kFileNotFound, a missing directory on the way
// kPathNotFound, a directory or a file nobody may open that way
// kAccessDenied.
// Only regular files and devices are data files: a FIFO or a socket is
// refused with kAccessDenied at once instead of waiting for a peer.
enum class Access { kRead, kWrite, kReadWrite };
enum class Creation { kOpenExisting, kCreateAlways };

struct OpenResult {
  Handle handle = kNoHandle;
  OsError error = OsError::kNone;
};

OpenResult Open(const char* name, Access access, Creation creation);
// Closes a handle from Open; the standard handles are never closed.
void Close(Handle handle);

struct SizeResult {
  std::uint64_t value = 0;
  OsError error = OsError::kNone;
};
SizeResult FileSize(Handle handle);
SizeResult FilePosition(Handle handle);

// Processor exceptions, as the run-time error mapping distinguishes them.
enum class FaultKind {
  kAccessViolation,
  kArrayBounds,
  kIllegalInstruction,
  kPrivilegedInstruction,
  kStackOverflow,
  kIntDivideByZero,
  kIntOverflow,
  kFloatDivideByZero,
  kFloatInvalid,
  kFloatOverflow,
  kFloatUnderflow,
  kFloatInexact,
  kFloatDenormal,
  kFloatStackCheck,
  kConsoleInterrupt,
  kOther,
};

struct Fault {
  FaultKind kind = FaultKind::kOther;
  std::uintptr_t pc = 0;     // address of the faulting instruction
  std::uintptr_t frame = 0;  // frame pointer at the fault
  std::uintptr_t sp = 0;     // stack pointer at the fault
};

// Installs `handler` for processor faults and the console interrupt (Ctrl+C).
// The handler runs on a stack of its own, so it works after a stack
// overflow too, and must not return. It also sets writes to a pipe whose
// reader has gone to fail with an error (SIGPIPE ignored) rather than end the
// process, so that the runtime reports them as failed writes.
using FaultHandler = void (*)(const Fault& fault);
void InstallFaultHandler(FaultHandler handler);

// Installs `handler` for requests from outside to end the process (a
// termination request, the terminal hung up, a quit key). The handler runs
// once; then the process ends by that same signal, as it would have without
// the handler.
using StopHandler = void (*)();
void InstallStopHandler(StopHandler handler);

// Sets the floating-point unit to 64-bit significands, rounding to nearest,
// with invalid operation, division by zero and overflow trapping (both the
// x87 unit and SSE); underflow, denormals and inexact results do not trap.
void SetFloatingPointMode();

// The first of invalid operation, division by zero and overflow that the
// processor's own double arithmetic has recorded without trapping since the
// last call (FaultKind::kOther for none); the record is cleared. Where that
// arithmetic traps on them (x86-64), nothing is ever recorded.
FaultKind TakeFloatCondition();

// True when `address` lies in the program's own code.
bool IsProgramCode(std::uintptr_t address);

// The contents of the named section of the running program's own
// executable file, as the build left it there; empty when the program has
// no such section or its file cannot be read. The bytes stay valid until
// the process ends.
std::span<const std::byte> ProgramSection(const char* name);

// The highest address of the main thread's stack (exclusive).
std::uintptr_t StackTop();

// Heap memory: a zero-filled block, or nullptr when none can be had. The
// heap is taken from the system in steps of 4 MiB, so under a limit on the
// process's data below that even the first block cannot be had.
void* AllocateZeroed(std::size_t size);
void Free(void* block);

// Milliseconds since the system started, wrapping at 32 bits.
std::uint32_t TickCount();

// Ends the process at once with the exit code; nothing else is written out.
[[noreturn]] void ExitProcess(int code);

// --- What differs with the target -------------------------------------------
// The few things the rest of the runtime would otherwise have to ask the
// target about, each with one meaning everywhere:
//
// CallerOfCaller(): the caller of the routine that calls it, as a fault at
// the call that caller made: pc is the return address into that caller,
// frame the first of the frame records of its callers, laid out as the
// processor lays them out (the caller's record, then the return address),
// and sp the lowest address a walk of them may visit (0: frame itself).
//
// CallSite(returnAddress): the address of the call a return address (a
// report's pc or a frame's) belongs to, as the line table holds calls.
//
// FloatConditionOf(value): the first of invalid operation, division by
// zero and overflow that the processor's own double arithmetic met in
// computing `value` (FaultKind::kOther for none).
//
// EntryFrame(): the frame of the routine it is inlined into, where the
// backtraces of a run-time error end; null where the platform ends them
// itself (StackTop).
#if defined(__wasm__)

// WebAssembly keeps return addresses out of the program's reach, so the
// platform records the active calls itself.
Fault CallerOfCaller();

// Its backtraces hold the offsets of the calls themselves.
inline std::uintptr_t CallSite(std::uintptr_t returnAddress) {
  return returnAddress;
}

// Its double arithmetic neither traps nor records its conditions: the value
// tells what happened instead. A NaN is an invalid operation and an
// infinity a division by zero (the usual way to reach one; an overflow to
// infinity stops as one too).
inline FaultKind FloatConditionOf(double value) {
  if (value != value) return FaultKind::kFloatInvalid;
  if (value - value != 0) return FaultKind::kFloatDivideByZero;
  return FaultKind::kOther;
}

// The recorded calls end at the entry function already.
inline const void* EntryFrame() { return nullptr; }

#else

// Inlined, so that the return address and frame are those of the routine
// this is called from.
[[gnu::always_inline]] inline Fault CallerOfCaller() {
  Fault fault;
  fault.pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  fault.frame = *static_cast<const std::uintptr_t*>(__builtin_frame_address(0));
  return fault;
}

// A return address follows the call it belongs to.
inline std::uintptr_t CallSite(std::uintptr_t returnAddress) {
  return returnAddress - 1;
}

// The condition is recorded by the processor, or trapped at once.
inline FaultKind FloatConditionOf(double) { return TakeFloatCondition(); }

[[gnu::always_inline]] inline const void* EntryFrame() {
  return __builtin_frame_address(0);
}

#endif

}  // namespace rt::detail::platform
