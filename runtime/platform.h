// Everything the runtime needs from the operating system, behind one small
// interface. Only the platform files (platform_linux.cpp,
// platform_windows.cpp) include system headers for files,
// signals, time or memory; the rest of the runtime calls these functions.
//
// Errors are reported as the Windows-style codes that the run-time error
// numbers are built from (2 file not found, 5 access denied, 6 bad handle...),
// so the code above this layer is the same on every operating system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::platform {

// An open file or stream: a file descriptor or a system handle, which is a
// pointer, so the type holds either.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class StdStream { Input, Output, Error };

// The handle of a standard stream; it is never closed by the runtime.
Handle StdHandle(StdStream stream);

// True when the handle is a character device (a console): output to it is
// written out at the end of every statement.
bool IsCharDevice(Handle handle);

// The outcome of a read or write: bytes moved, and 0 or an error code.
struct IoResult {
  std::size_t bytes = 0;
  std::uint16_t error = 0;
};

// Reads at most `size` bytes (size >= 2). Zero bytes and no error is the end
// of input; a pipe whose writer has gone counts as that too. On a terminal a
// whole line is delivered at a time and its LF arrives as CR LF, as a console
// hands it over; the end of input typed there (Ctrl+D) stays the end for
// every later read.
IoResult Read(Handle handle, void* buffer, std::size_t size);

// Writes all `size` bytes, retrying after interruptions. Fewer bytes moved
// than asked means the write failed.
IoResult Write(Handle handle, const void* buffer, std::size_t size);

// Files. Names are relative to the current directory; "\" and "/" both
// separate directories. A file is never shared: opening a file that is
// already open, here or in another program, fails with 32 (sharing
// violation). Errors are the Windows codes: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 19 write-protected...
enum class Access { Read, Write, ReadWrite };
enum class Creation { OpenExisting, CreateAlways };

struct OpenResult {
  Handle handle = kNoHandle;
  std::uint16_t error = 0;
};

OpenResult Open(const char* name, Access access, Creation creation);
// Closes a handle from Open; the standard handles are never closed.
void Close(Handle handle);

struct SizeResult {
  std::uint64_t value = 0;
  std::uint16_t error = 0;
};
SizeResult FileSize(Handle handle);
SizeResult FilePosition(Handle handle);

// Processor exceptions, as the run-time error mapping distinguishes them.
enum class FaultKind {
  AccessViolation,
  ArrayBounds,
  IllegalInstruction,
  PrivilegedInstruction,
  StackOverflow,
  IntDivideByZero,
  IntOverflow,
  FloatDivideByZero,
  FloatInvalid,
  FloatOverflow,
  FloatUnderflow,
  FloatInexact,
  FloatDenormal,
  FloatStackCheck,
  ConsoleInterrupt,
  Other,
};

struct Fault {
  FaultKind kind = FaultKind::Other;
  std::uintptr_t pc = 0;     // address of the faulting instruction
  std::uintptr_t frame = 0;  // frame pointer at the fault
  std::uintptr_t sp = 0;     // stack pointer at the fault
};

// Installs `handler` for processor faults and the console interrupt (Ctrl+C).
// The handler runs on a stack of its own, so it works after a stack
// overflow too, and must not return.
using FaultHandler = void (*)(const Fault& fault);
void InstallFaultHandler(FaultHandler handler);

// Sets the floating-point unit to 64-bit significands, rounding to nearest,
// with invalid operation, division by zero and overflow trapping (both the
// x87 unit and SSE); underflow, denormals and inexact results do not trap.
void SetFloatingPointMode();

// True when `address` lies in the program's own code.
bool IsProgramCode(std::uintptr_t address);

// The highest address of the main thread's stack (exclusive).
std::uintptr_t StackTop();

// Heap memory: a zero-filled block, or nullptr when none can be had.
void* AllocateZeroed(std::size_t size);
void Free(void* block);

// Milliseconds since the system started, wrapping at 32 bits.
std::uint32_t TickCount();

// Ends the process at once with the exit code; nothing else is written out.
[[noreturn]] void ExitProcess(int code);

}  // namespace rt::platform
