// WebAssembly implementation of the platform layer, for programs run by a
// JavaScript host (runtime/platform/platform_wasm_host.js): the host hands over
// the console's input and takes its output, and the program's data files live
// in the module's file system (a folder of the host's files, or the current
// directory under Node), reached through the C library.
//
// WebAssembly keeps return addresses where the program cannot read them, so
// the active calls are taken from the JavaScript engine's stack trace (code
// offsets in the module) and laid out as a chain of frame records like the
// processor's, for the runtime's backtrace to walk.
#include <emscripten.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/platform/platform.h"
#include "runtime/platform/posix_files.h"

// The host's side; every name starting with "kurzus" is defined in
// platform_wasm_host.js. The bodies are JavaScript.
// clang-format off

// Reads 1..size bytes of console input into buffer: the count, 0 at the end
// of input, -1 when the host failed, -2 for the console interrupt.
EM_ASYNC_JS(int, kurzus_read, (char* buffer, int size),
            { return await kurzusRead(buffer, size); });

// Ends the run: the host gets the exit code and the files, and the program
// never resumes.
EM_ASYNC_JS(void, kurzus_exit, (int code), {
  kurzusExit(code);
  await new Promise(() => {});
});

// Writes console output; the count written, or -1.
EM_JS(int, kurzus_write, (int fd, const char* data, int size),
      { return kurzusWrite(fd, data, size); });

// 1 when the host's stream is a console.
EM_JS(int, kurzus_is_console, (int fd), { return kurzusIsConsole(fd); });

// Takes the calls active now, innermost first (the first is the caller of
// this import), or those of the trap being reported; returns their count.
EM_JS(int, kurzus_capture_calls, (), { return kurzusCaptureCalls(); });
EM_JS(int, kurzus_capture_trap, (), { return kurzusCaptureTrap(); });

// 1 when the last capture was cut short by the engine's limit on the calls
// of a stack trace, so that it holds the innermost calls only.
EM_JS(int, kurzus_calls_cut, (), { return kurzusCallsCut ? 1 : 0; });

// The code offset of call `index` of the last capture.
EM_JS(std::uint32_t, kurzus_call, (int index),
      { return kurzusCalls[index] >>> 0; });

// The size of the module's custom section `name` (0 when it has none), and
// its contents copied to `out`.
EM_JS(int, kurzus_section_size, (const char* name),
      { return kurzusSection(UTF8ToString(name)).length; });
EM_JS(void, kurzus_section_copy, (const char* name, char* out),
      { HEAPU8.set(kurzusSection(UTF8ToString(name)), out); });

EM_JS(double, kurzus_now, (), { return Date.now(); });
// clang-format on

namespace rt::detail::platform {
namespace {

// A frame record as the processor lays it out: the caller's record, then
// the return address. The last record's address is 0.
struct FrameRecord {
  std::uintptr_t caller;
  std::uintptr_t address;
};
// The walk shows at most 1 + 257 callers.
constexpr std::size_t kMaxRecords = 300;
FrameRecord records[kMaxRecords + 1];

// The calls outside the program's entry function (the module's own start).
std::size_t outerCalls = 0;

// Lays captured calls [first, the entry function] out as a chain of records
// (a capture cut short holds no calls outside the entry function).
Fault ChainFrom(std::size_t first, std::size_t count) {
  const std::size_t outer = kurzus_calls_cut() ? 0 : outerCalls;
  const std::size_t end = count > outer ? count - outer : 0;
  std::size_t n = 0;
  for (std::size_t i = first + 1; i < end && n < kMaxRecords; ++i, ++n) {
    records[n].address = kurzus_call(static_cast<int>(i));
    records[n].caller = reinterpret_cast<std::uintptr_t>(&records[n + 1]);
  }
  records[n] = {0, 0};
  Fault fault;
  fault.pc = first < end ? kurzus_call(static_cast<int>(first)) : 0;
  fault.frame = reinterpret_cast<std::uintptr_t>(&records[0]);
  fault.sp = fault.frame;
  return fault;
}

FaultHandler faultHandler = nullptr;

// Reports a fault in the call `skip` levels out from the one calling this.
[[gnu::noinline]] void FaultInCaller(FaultKind kind, std::size_t skip) {
  Fault fault = ChainFrom(1 + skip, kurzus_capture_calls());
  fault.kind = kind;
  faultHandler(fault);
  ExitProcess(255);
}

// The console interrupt raised by the program itself (kill or raise): the
// C library's raise and kill lie between this handler and the program.
void OnInterrupt(int, siginfo_t*, void*) {
  FaultInCaller(FaultKind::kConsoleInterrupt, 3);
}

// Files of the file system are locked while open, by their identity, so
// that a second open of one fails as a sharing violation.
struct OpenFile {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};
constexpr int kMaxOpenFiles = 64;
OpenFile openFiles[kMaxOpenFiles];

bool Lock(int fd, const struct stat& st) {
  OpenFile* free = nullptr;
  for (OpenFile& f : openFiles) {
    if (f.fd >= 0 && f.device == st.st_dev && f.inode == st.st_ino)
      return false;
    if (f.fd < 0 && free == nullptr) free = &f;
  }
  if (free == nullptr) return false;
  *free = {fd, st.st_dev, st.st_ino};
  return true;
}

void Unlock(int fd) {
  for (OpenFile& f : openFiles)
    if (f.fd == fd) f = {};
}

}  // namespace

// The module's file system keeps its own table of locks, and the host, not
// a descriptor, holds the standard streams. Nothing here is inherited by
// another program, and no file waits for a peer.
const posix::FileRules posix::kPlatformFileRules{
    .lock = Lock, .unlock = Unlock, .hostStandardStreams = true};

namespace {

// The console's end of input stays the end for every later read.
bool consoleEnded = false;

}  // namespace

Handle StdHandle(StdStream stream) {
  switch (stream) {
    case StdStream::kInput: return 0;
    case StdStream::kOutput: return 1;
    case StdStream::kError: return 2;
  }
  return kNoHandle;
}

void ReserveStandardHandles() {}

bool IsCharDevice(Handle handle) {
  if (handle <= 2) return kurzus_is_console(handle) != 0;
  struct stat st;
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

IoResult Read(Handle handle, void* buffer, std::size_t size) {
  if (handle > 2) return posix::ReadFile(handle, buffer, size);
  if (handle != 0) return {0, OsError::kAccessDenied};
  const bool console = kurzus_is_console(0) != 0;
  if (console && consoleEnded) return {};
  const int got =
      kurzus_read(static_cast<char*>(buffer),
                  static_cast<int>(size > 0x10000 ? 0x10000 : size));
  if (got == -2) FaultInCaller(FaultKind::kConsoleInterrupt, 1);
  if (got < 0) return {0, OsError::kGeneralFailure};
  if (got == 0 && console) consoleEnded = true;
  return {static_cast<std::size_t>(got), OsError::kNone};
}

IoResult Write(Handle handle, const void* buffer, std::size_t size) {
  if (handle == 1 || handle == 2) {
    const int put = kurzus_write(handle, static_cast<const char*>(buffer),
                                 static_cast<int>(size));
    if (put < 0) return {0, OsError::kGeneralFailure};
    return {static_cast<std::size_t>(put), OsError::kNone};
  }
  if (handle == 0) return {0, OsError::kAccessDenied};
  return posix::WriteAll(handle, buffer, size);
}

// The calls outside the entry function are counted once: this is called
// from StartProgram, which the entry function calls.
void InstallFaultHandler(FaultHandler handler) {
  faultHandler = handler;
  const std::size_t count = kurzus_capture_calls();
  outerCalls = count > 3 ? count - 3 : 0;
  struct sigaction sa {};
  sa.sa_sigaction = OnInterrupt;
  sa.sa_flags = SA_SIGINFO;
  ::sigaction(SIGINT, &sa, nullptr);
}

// Nothing asks a module in a host to stop from outside.
void InstallStopHandler(StopHandler) {}

// WebAssembly's arithmetic never traps and records no conditions; the
// 80-bit reals are computed in software, which raises them itself.
void SetFloatingPointMode() {}

FaultKind TakeFloatCondition() { return FaultKind::kOther; }

bool IsProgramCode(std::uintptr_t address) { return address != 0; }

// The runtime reads one section, the line table: it is fetched once.
std::span<const std::byte> ProgramSection(const char* name) {
  static std::string fetched;
  static std::span<const std::byte> section;
  if (fetched == name) return section;
  fetched = name;
  const int size = kurzus_section_size(name);
  // The block stays for the rest of the run; under heap exhaustion there
  // is none, and the report goes without the lines.
  void* block =
      size > 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr;
  if (block == nullptr) return section = {};
  kurzus_section_copy(name, static_cast<char*>(block));
  return section = {static_cast<const std::byte*>(block),
                    static_cast<std::size_t>(size)};
}

std::uintptr_t StackTop() {
  return reinterpret_cast<std::uintptr_t>(&records[kMaxRecords + 1]);
}

void* AllocateZeroed(std::size_t size) {
  return std::calloc(1, size ? size : 1);
}

void Free(void* block) { std::free(block); }

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(kurzus_now()) &
                                    0xFFFFFFFFu);
}

void ExitProcess(int code) {
  kurzus_exit(code & 0xFF);
  for (;;) {
  }
}

Fault CallerOfCaller() { return ChainFrom(2, kurzus_capture_calls()); }

}  // namespace rt::detail::platform

// Called by the host after a trap (a WebAssembly fault or an exhausted
// stack) ended the program's code: reports the fault of that trap's calls.
extern "C" EMSCRIPTEN_KEEPALIVE void kurzus_fault(int kind) {
  using namespace rt::detail::platform;
  Fault fault = ChainFrom(0, kurzus_capture_trap());
  fault.kind = static_cast<FaultKind>(kind);
  faultHandler(fault);
  ExitProcess(255);
}
