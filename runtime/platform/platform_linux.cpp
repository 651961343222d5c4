// Linux implementation of the platform layer.
#include <elf.h>
#include <fcntl.h>
#include <pthread.h>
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
#include <string>
#include <string_view>

#include "runtime/platform/platform.h"
#include "runtime/platform/posix_files.h"
#include "runtime/platform/x86_float_mode.h"

// Bounds of the executable's code, placed by the linker.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's own name.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace rt::detail::platform {
namespace {

using posix::Denied;
using posix::MapErrno;
using posix::MissingCode;
using posix::NativePath;

// The program's own executable file, mapped for reading on first use.
std::span<const std::byte> ExecutableFile() {
  static std::span<const std::byte> file = [] {
    std::span<const std::byte> mapped;
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return mapped;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                       MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED)
        mapped = {static_cast<const std::byte*>(p),
                  static_cast<std::size_t>(st.st_size)};
    }
    ::close(fd);
    return mapped;
  }();
  return file;
}

// The bytes a section header describes, or nothing when they do not lie
// inside the file.
std::span<const std::byte> SectionBytes(std::span<const std::byte> file,
                                        const Elf64_Shdr& sh) {
  if (sh.sh_type == SHT_NOBITS || sh.sh_offset > file.size() ||
      sh.sh_size > file.size() - sh.sh_offset)
    return {};
  return file.subspan(sh.sh_offset, sh.sh_size);
}

// The named section of a 64-bit ELF file; every offset is checked to lie
// inside the file.
std::span<const std::byte> FindSection(std::span<const std::byte> file,
                                       std::string_view name) {
  Elf64_Ehdr eh;
  if (file.size() < sizeof eh) return {};
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff > file.size() ||
      eh.e_shnum > (file.size() - eh.e_shoff) / sizeof(Elf64_Shdr) ||
      eh.e_shstrndx >= eh.e_shnum)
    return {};
  auto header = [&](std::size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, file.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  const std::span<const std::byte> names =
      SectionBytes(file, header(eh.e_shstrndx));
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = header(i);
    if (sh.sh_name >= names.size() || names.size() - sh.sh_name <= name.size())
      continue;
    const auto* at = reinterpret_cast<const char*>(names.data()) + sh.sh_name;
    if (std::string_view(at, name.size()) == name && at[name.size()] == '\0')
      return SectionBytes(file, sh);
  }
  return {};
}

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

std::uintptr_t stackTop = 0;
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
// started; every frame of the program lies below it.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name.
extern "C" void* __libc_stack_end;

std::uintptr_t FindStackTop() {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  // The C library finds the main thread's stack through a file it reads
  // into heap memory; without heap (a program started under a tight memory
  // limit) the stack's position at the process start serves as the top.
  if (pthread_getattr_np(pthread_self(), &attr) != 0)
    return reinterpret_cast<std::uintptr_t>(__libc_stack_end);
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  return reinterpret_cast<std::uintptr_t>(low) + size;
}

// A regular file is locked while open, so that a second open of it, by this
// program or another, fails.
bool LockFile(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// A new or already empty file needs no emptying (which would also make the
// file system write it out on close); devices cannot be emptied.
bool EmptyOrDevice(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0;
}

bool IsDirectory(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// A FIFO or socket would make the open, or the first read, wait for a peer
// that may never come.
bool IsPeerFile(const struct stat& st) {
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool NamesPeerFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && IsPeerFile(st);
}

bool IsPeerFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && IsPeerFile(st);
}

// The file was opened without waiting; its reads and writes wait again.
void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Standard streams that were closed when the program started.
bool closedAtStart[3] = {false, false, false};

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
  return handle != kNoHandle && closedAtStart[handle] ? kNoHandle : handle;
}

void ReserveStandardHandles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closedAtStart[fd] = true;
    // The lowest free number is this one, as the lower ones are taken.
    const int placeholder = ::open("/dev/null", O_RDWR);
    if (placeholder >= 0 && placeholder != fd) {
      ::dup2(placeholder, fd);
      ::close(placeholder);
    }
  }
}

bool IsCharDevice(Handle handle) {
  struct stat st;
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

IoResult Read(Handle handle, void* buffer, std::size_t size) {
  char* out = static_cast<char*>(buffer);
  if (::isatty(handle)) return ReadTerminal(handle, out, size);
  ssize_t got;
  do got = ::read(handle, out, size);
  while (got < 0 && errno == EINTR);
  if (got >= 0) return {static_cast<std::size_t>(got), OsError::kNone};
  return {0, MapErrno(errno)};
}

IoResult Write(Handle handle, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(handle, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return {done, put < 0 ? MapErrno(errno) : OsError::kNone};
    done += static_cast<std::size_t>(put);
  }
  return {done, OsError::kNone};
}

OpenResult Open(const char* name, Access access, Creation creation) {
  const std::string path = NativePath(name);
  if (Denied(path, access) || NamesPeerFile(path))
    return {kNoHandle, OsError::kAccessDenied};
  int flags = O_CLOEXEC | O_NONBLOCK |
              (access == Access::kRead    ? O_RDONLY
               : access == Access::kWrite ? O_WRONLY
                                          : O_RDWR);
  if (creation == Creation::kCreateAlways) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0)
    return {kNoHandle, errno == ENOENT ? MissingCode(path) : MapErrno(errno)};
  OsError error = OsError::kNone;
  if (IsDirectory(fd) || IsPeerFile(fd))
    error = OsError::kAccessDenied;
  else if (!LockFile(fd))
    error = OsError::kSharingViolation;
  // Emptying waits until the file is ours, so that a refused open never
  // destroys the content of a file another holder is using.
  else if (creation == Creation::kCreateAlways && !EmptyOrDevice(fd) &&
           ::ftruncate(fd, 0) != 0)
    error = MapErrno(errno);
  if (error != OsError::kNone) {
    ::close(fd);
    return {kNoHandle, error};
  }
  ClearNonBlocking(fd);
  return {fd, OsError::kNone};
}

void Close(Handle handle) {
  if (handle > STDERR_FILENO) ::close(handle);
}

SizeResult FileSize(Handle handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(st.st_size), OsError::kNone};
}

SizeResult FilePosition(Handle handle) {
  const off_t pos = ::lseek(handle, 0, SEEK_CUR);
  if (pos < 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(pos), OsError::kNone};
}

void InstallFaultHandler(FaultHandler handler) {
  faultHandler = handler;
  stackTop = FindStackTop();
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
  // the process, as the contract of Write says.
  ::signal(SIGPIPE, SIG_IGN);
  // So does a write beyond the file-size limit (EFBIG).
  ::signal(SIGXFSZ, SIG_IGN);
}

void InstallStopHandler(StopHandler handler) {
  stopHandler = handler;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sa.sa_flags = SA_ONSTACK;
  sigfillset(&sa.sa_mask);
  // A signal ignored by whoever started us (nohup, say) stays ignored.
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    ::sigaction(sig, &sa, nullptr);
  }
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
  return FindSection(ExecutableFile(), name);
}

std::uintptr_t StackTop() {
  if (stackTop == 0) stackTop = FindStackTop();
  return stackTop;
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
