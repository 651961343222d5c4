// Linux implementation of the platform layer.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "runtime/platform/elf_sections.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/posix_files.h"
#include "runtime/platform/x86_float_mode.h"

// Bounds of the executable's code, placed by the linker.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's own name.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace rt::detail::platform {
namespace {

// A terminal hands over LF-terminated lines; the console the programs were
// written for hands over CR LF. Bytes that do not fit after widening wait
// here for the next read.
struct TerminalInput {
  char pending[512];
  std::size_t pendingStart = 0;
  std::size_t pendingEnd = 0;
  bool ended = false;
};
TerminalInput terminalInput;

std::size_t TakePending(char* out, std::size_t size) {
  std::size_t n = 0;
  while (n < size && terminalInput.pendingStart < terminalInput.pendingEnd)
    out[n++] = terminalInput.pending[terminalInput.pendingStart++];
  return n;
}

IoResult ReadTerminal(Handle handle, char* out, std::size_t size) {
  if (terminalInput.pendingStart == terminalInput.pendingEnd) {
    if (terminalInput.ended) return {};
    char raw[256];
    ssize_t got;
    do got = ::read(handle, raw, sizeof raw);
    while (got < 0 && errno == EINTR);
    // A hung-up terminal reports EIO: that, too, is the end of the input.
    if (got <= 0) {
      terminalInput.ended = true;
      return {};
    }
    std::size_t n = 0;
    for (ssize_t i = 0; i < got; ++i) {
      if (raw[i] == '\n') terminalInput.pending[n++] = '\r';
      terminalInput.pending[n++] = raw[i];
    }
    terminalInput.pendingStart = 0;
    terminalInput.pendingEnd = n;
  }
  return {TakePending(out, size), OsError::kNone};
}

FaultHandler faultHandler = nullptr;

FaultKind FloatFaultKind(int code) {
  switch (code) {
    case FPE_INTDIV: return FaultKind::kIntDivideByZero;
    case FPE_INTOVF: return FaultKind::kIntOverflow;
    case FPE_FLTDIV: return FaultKind::kFloatDivideByZero;
    case FPE_FLTOVF: return FaultKind::kFloatOverflow;
    case FPE_FLTUND: return FaultKind::kFloatUnderflow;
    case FPE_FLTRES: return FaultKind::kFloatInexact;
    case FPE_FLTINV: return FaultKind::kFloatInvalid;
    case FPE_FLTSUB: return FaultKind::kArrayBounds;
    default: return FaultKind::kOther;
  }
}

// A fault close to the stack pointer is the stack running into its guard.
bool NearStack(std::uintptr_t address, std::uintptr_t sp) {
  constexpr std::uintptr_t kReach = std::uintptr_t{64} * 1024;
  return address + kReach >= sp && address <= sp + kReach;
}

FaultKind KindOf(int sig, const siginfo_t* info, std::uintptr_t sp) {
  switch (sig) {
    case SIGFPE: return FloatFaultKind(info->si_code);
    case SIGSEGV:
      return NearStack(reinterpret_cast<std::uintptr_t>(info->si_addr), sp)
                 ? FaultKind::kStackOverflow
                 : FaultKind::kAccessViolation;
    case SIGBUS: return FaultKind::kAccessViolation;
    case SIGILL:
      return info->si_code == ILL_PRVOPC ? FaultKind::kPrivilegedInstruction
                                         : FaultKind::kIllegalInstruction;
    case SIGINT: return FaultKind::kConsoleInterrupt;
    default: return FaultKind::kOther;
  }
}

// The instruction, frame and stack pointers of the interrupted code. The
// frame pointer register (rbp, x29) points at the frame record of the
// routine: its caller's frame pointer and then the return address.
Fault FaultAt(const ucontext_t* uc) {
  Fault fault;
#if defined(__x86_64__)
  fault.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  fault.frame = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
  fault.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  fault.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
  fault.frame = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
  fault.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
#error "no fault context for this processor"
#endif
  return fault;
}

void OnSignal(int sig, siginfo_t* info, void* context) {
  Fault fault = FaultAt(static_cast<const ucontext_t*>(context));
  fault.kind = KindOf(sig, info, fault.sp);
  // The handler gets a fresh floating-point state; give it the program's.
  SetFloatingPointMode();
  faultHandler(fault);
  ExitProcess(255);
}

// The C library's record of where the stack stood when the process
// started; every frame of the program lies below it, so it is the top of
// the stack for a walk of the frames. It costs no system call and is safe
// to read in a signal handler, unlike the stack's mapping in
// /proc/self/maps.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name.
extern "C" void* __libc_stack_end;

// A regular file is locked while open, so that a second open of it, by this
// program or another, fails; the lock goes with the close.
bool LockFile(int fd, const struct stat&) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

// Opens never wait for a peer and are not inherited by other programs.
const posix::FileRules posix::kPlatformFileRules{
    .openFlags = O_CLOEXEC | O_NONBLOCK, .lock = LockFile};

namespace {

// What the standard streams were when the program started, found once by
// ReserveStandardHandles: the runtime asks for each several times.
struct StandardStream {
  bool known = false;
  bool closed = false;
  bool charDevice = false;
  int terminal = -1;  // isatty's answer once asked; -1 before
};
StandardStream standardStreams[3];

StandardStream* Standard(Handle handle) {
  if (handle < STDIN_FILENO || handle > STDERR_FILENO) return nullptr;
  StandardStream& s = standardStreams[handle];
  return s.known ? &s : nullptr;
}

bool IsTerminal(Handle handle) {
  StandardStream* s = Standard(handle);
  if (s == nullptr) return ::isatty(static_cast<int>(handle));
  // Only a character device can be a terminal.
  if (s->terminal < 0) s->terminal = s->charDevice && ::isatty(handle);
  return s->terminal;
}

StopHandler stopHandler = nullptr;

// Runs the stop handler once, then ends the process by the same signal with
// its default action, so that the parent sees how it ended.
void OnStopSignal(int sig) {
  static volatile sig_atomic_t stopping = 0;
  if (!stopping) {
    stopping = 1;
    SetFloatingPointMode();
    stopHandler();
  }
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The programs' heap. It is taken from the system in steps of 4 MiB (a
// larger block gets a step of its own size), as the heap manager of the
// system the programs were written for does: under a data-size limit below
// one step the first allocation fails. Each block carries its size in a
// header; freed blocks are reused first-fit, split when much larger.
constexpr std::size_t kHeapStep = std::size_t{4} << 20;
constexpr std::size_t kHeapAlign = 16;  // also the header's size

struct HeapBlock {
  std::size_t size;  // header included
  HeapBlock* next;   // while on the free list
};

struct Heap {
  char* next = nullptr;  // the unused rest of the latest step
  char* end = nullptr;
  HeapBlock* free = nullptr;
};
Heap heap;

void* Payload(HeapBlock* block) {
  return reinterpret_cast<char*>(block) + kHeapAlign;
}

HeapBlock* TakeFree(std::size_t need) {
  for (HeapBlock** link = &heap.free; *link != nullptr; link = &(*link)->next) {
    HeapBlock* block = *link;
    if (block->size < need) continue;
    *link = block->next;
    if (block->size - need >= 4 * kHeapAlign) {
      auto* rest =
          reinterpret_cast<HeapBlock*>(reinterpret_cast<char*>(block) + need);
      rest->size = block->size - need;
      rest->next = heap.free;
      heap.free = rest;
      block->size = need;
    }
    std::memset(Payload(block), 0, block->size - kHeapAlign);
    return block;
  }
  return nullptr;
}

HeapBlock* TakeNew(std::size_t need) {
  if (static_cast<std::size_t>(heap.end - heap.next) < need) {
    const std::size_t step = (need + kHeapStep - 1) / kHeapStep * kHeapStep;
    void* memory = ::mmap(nullptr, step, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    heap.next = static_cast<char*>(memory);
    heap.end = heap.next + step;
  }
  // Fresh memory from the system is zero-filled.
  auto* block = reinterpret_cast<HeapBlock*>(heap.next);
  block->size = need;
  heap.next += need;
  return block;
}

[[maybe_unused]] void* HeapAllocate(std::size_t size) {
  if (size > SIZE_MAX / 2) return nullptr;
  const std::size_t need =
      (std::max<std::size_t>(size, 1) + 2 * kHeapAlign - 1) / kHeapAlign *
      kHeapAlign;
  HeapBlock* block = TakeFree(need);
  if (block == nullptr) block = TakeNew(need);
  return block != nullptr ? Payload(block) : nullptr;
}

[[maybe_unused]] void HeapFree(void* memory) {
  if (memory == nullptr) return;
  auto* block =
      reinterpret_cast<HeapBlock*>(static_cast<char*>(memory) - kHeapAlign);
  block->next = heap.free;
  heap.free = block;
}

}  // namespace

Handle StdHandle(StdStream stream) {
  Handle handle = kNoHandle;
  switch (stream) {
    case StdStream::kInput: handle = STDIN_FILENO; break;
    case StdStream::kOutput: handle = STDOUT_FILENO; break;
    case StdStream::kError: handle = STDERR_FILENO; break;
  }
  const StandardStream* s = Standard(handle);
  return s != nullptr && s->closed ? kNoHandle : handle;
}

void ReserveStandardHandles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    StandardStream& s = standardStreams[fd];
    struct stat st;
    s.known = true;
    if (::fstat(fd, &st) == 0) {
      s.charDevice = S_ISCHR(st.st_mode);
      continue;
    }
    if (errno != EBADF) continue;
    s.closed = true;
    // The lowest free number is this one, as the lower ones are taken.
    const int placeholder = ::open("/dev/null", O_RDWR);
    if (placeholder >= 0 && placeholder != fd) {
      ::dup2(placeholder, fd);
      ::close(placeholder);
    }
  }
}

bool IsCharDevice(Handle handle) {
  if (handle == kNoHandle) return false;
  if (const StandardStream* s = Standard(handle)) return s->charDevice;
  struct stat st;
  return ::fstat(static_cast<int>(handle), &st) == 0 && S_ISCHR(st.st_mode);
}

IoResult Read(Handle handle, void* buffer, std::size_t size) {
  char* out = static_cast<char*>(buffer);
  if (IsTerminal(handle)) return ReadTerminal(handle, out, size);
  return posix::ReadFile(handle, out, size);
}

IoResult Write(Handle handle, const void* buffer, std::size_t size) {
  return posix::WriteAll(handle, buffer, size);
}

void InstallFaultHandler(FaultHandler handler) {
  faultHandler = handler;
  // The handler's own stack, so that a stack overflow can still be reported.
  static char altStack[128 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  ::sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_sigaction = OnSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&sa.sa_mask);
  for (int sig : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGINT})
    ::sigaction(sig, &sa, nullptr);
  // A reader that went away makes a write fail (EPIPE) instead of ending
  // the process, as the contract of Write says; so does a write beyond the
  // file-size limit (EFBIG). Blocked, the two signals do what ignored ones
  // do, and one call blocks both.
  sigset_t quiet;
  sigemptyset(&quiet);
  sigaddset(&quiet, SIGPIPE);
  sigaddset(&quiet, SIGXFSZ);
  ::sigprocmask(SIG_BLOCK, &quiet, nullptr);
}

void InstallStopHandler(StopHandler handler) {
  stopHandler = handler;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sa.sa_flags = SA_ONSTACK;
  sigfillset(&sa.sa_mask);
  // A signal ignored by whoever started us (nohup, say) stays ignored: the
  // rare ignored one gets its old action back. The three are blocked
  // meanwhile, so that one arriving between the two calls waits, and is
  // dropped when its action is set back to ignore.
  sigset_t stops, previous;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, sig);
  ::sigprocmask(SIG_BLOCK, &stops, &previous);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(sig, &sa, &old) == 0 && old.sa_handler == SIG_IGN)
      ::sigaction(sig, &old, nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void SetFloatingPointMode() {
#if defined(__x86_64__)
  // The x87 unit and SSE both get the programs' rounding and traps, flags
  // cleared.
  const std::uint16_t x87 = kProgramControlWord;
  asm volatile("fclex\n\tfldcw %0" : : "m"(x87));
  const std::uint32_t mxcsr = kProgramMxcsr;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#elif defined(__aarch64__)
  // Rounding to nearest, subnormals kept, no traps: most ARM processors
  // cannot trap on floating-point conditions, so the 80-bit reals are
  // computed in software, which raises the trapped conditions itself.
  asm volatile("msr fpcr, %0" : : "r"(std::uint64_t{0}));
  asm volatile("msr fpsr, %0" : : "r"(std::uint64_t{0}));
#else
#error "no floating-point settings for this processor"
#endif
}

FaultKind TakeFloatCondition() {
#if defined(__aarch64__)
  // FPSR's cumulative flags: bit 0 invalid operation, bit 1 division by
  // zero, bit 2 overflow.
  std::uint64_t fpsr;
  asm volatile("mrs %0, fpsr" : "=r"(fpsr));
  if ((fpsr & 0x7) == 0) return FaultKind::kOther;
  asm volatile("msr fpsr, %0" : : "r"(std::uint64_t{0}));
  return (fpsr & 0x1)   ? FaultKind::kFloatInvalid
         : (fpsr & 0x2) ? FaultKind::kFloatDivideByZero
                        : FaultKind::kFloatOverflow;
#else
  return FaultKind::kOther;
#endif
}

bool IsProgramCode(std::uintptr_t address) {
  return address >= reinterpret_cast<std::uintptr_t>(__executable_start) &&
         address < reinterpret_cast<std::uintptr_t>(etext);
}

std::span<const std::byte> ProgramSection(const char* name) {
  return elf::FindSection(elf::OwnExecutable(), name);
}

std::uintptr_t StackTop() {
  return reinterpret_cast<std::uintptr_t>(__libc_stack_end);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the C library's heap is used, so that misuse of
// heap blocks is caught.
void* AllocateZeroed(std::size_t size) {
  return std::calloc(1, size ? size : 1);
}

void Free(void* block) { std::free(block); }
#else
void* AllocateZeroed(std::size_t size) { return HeapAllocate(size); }

void Free(void* block) { HeapFree(block); }
#endif

std::uint32_t TickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

void ExitProcess(int code) { ::_exit(code & 0xFF); }

}  // namespace rt::detail::platform
