// Linux implementation of the platform layer.
#include "runtime/platform.h"
#include "runtime/extended.h"

#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

// Bounds of the executable's code, placed by the linker.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace rt::platform {
namespace {

// Windows-style codes for the errno values a console read or write can meet.
std::uint16_t MapErrno(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 19;           // write-protected
    case EBUSY: case ETXTBSY: return 32;  // in use
    case ENOSPC: case EDQUOT: return 112;  // disk full
    case EINVAL: return 87;
    case ESPIPE: return 1;  // a pipe or terminal has no position or size
    case ENAMETOOLONG: case ELOOP: return 123;  // bad name
    default: return 31;  // general failure
  }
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
  return {TakePending(out, size), 0};
}

std::uintptr_t stackTop = 0;
FaultHandler faultHandler = nullptr;

FaultKind FloatFaultKind(int code) {
  switch (code) {
    case FPE_INTDIV: return FaultKind::IntDivideByZero;
    case FPE_INTOVF: return FaultKind::IntOverflow;
    case FPE_FLTDIV: return FaultKind::FloatDivideByZero;
    case FPE_FLTOVF: return FaultKind::FloatOverflow;
    case FPE_FLTUND: return FaultKind::FloatUnderflow;
    case FPE_FLTRES: return FaultKind::FloatInexact;
    case FPE_FLTINV: return FaultKind::FloatInvalid;
    case FPE_FLTSUB: return FaultKind::ArrayBounds;
    default: return FaultKind::Other;
  }
}

// A fault close to the stack pointer is the stack running into its guard.
bool NearStack(std::uintptr_t address, std::uintptr_t sp) {
  constexpr std::uintptr_t kReach = 64 * 1024;
  return address + kReach >= sp && address <= sp + kReach;
}

FaultKind KindOf(int sig, const siginfo_t* info, std::uintptr_t sp) {
  switch (sig) {
    case SIGFPE: return FloatFaultKind(info->si_code);
    case SIGSEGV:
      return NearStack(reinterpret_cast<std::uintptr_t>(info->si_addr), sp)
                 ? FaultKind::StackOverflow
                 : FaultKind::AccessViolation;
    case SIGBUS: return FaultKind::AccessViolation;
    case SIGILL:
      return info->si_code == ILL_PRVOPC ? FaultKind::PrivilegedInstruction
                                         : FaultKind::IllegalInstruction;
    case SIGINT: return FaultKind::ConsoleInterrupt;
    default: return FaultKind::Other;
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

std::string NativePath(const char* name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// ENOENT names both a missing file and a missing directory on the way.
std::uint16_t MissingCode(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return 2;
  struct stat st;
  const std::string dir = path.substr(0, slash);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
}

// A file's permission bits hold for every user, as file attributes do on
// the system the programs were written for: a file that nobody may write (or
// read) is not opened for that even by the superuser.
bool Denied(const std::string& path, Access access) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const bool noWrite = (st.st_mode & 0222) == 0;
  const bool noRead = (st.st_mode & 0444) == 0;
  return (access != Access::Read && noWrite) ||
         (access != Access::Write && noRead);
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

}  // namespace

Handle StdHandle(StdStream stream) {
  switch (stream) {
    case StdStream::Input: return STDIN_FILENO;
    case StdStream::Output: return STDOUT_FILENO;
    case StdStream::Error: return STDERR_FILENO;
  }
  return kNoHandle;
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
  if (got >= 0) return {static_cast<std::size_t>(got), 0};
  if (errno == EPIPE) return {};
  return {0, MapErrno(errno)};
}

IoResult Write(Handle handle, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(handle, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return {done, put < 0 ? MapErrno(errno) : std::uint16_t{0}};
    done += static_cast<std::size_t>(put);
  }
  return {done, 0};
}

OpenResult Open(const char* name, Access access, Creation creation) {
  const std::string path = NativePath(name);
  if (Denied(path, access)) return {kNoHandle, 5};
  int flags = O_CLOEXEC | (access == Access::Read    ? O_RDONLY
                           : access == Access::Write ? O_WRONLY
                                                     : O_RDWR);
  if (creation == Creation::CreateAlways) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0)
    return {kNoHandle, errno == ENOENT ? MissingCode(path) : MapErrno(errno)};
  std::uint16_t error = 0;
  if (IsDirectory(fd)) error = 5;
  else if (!LockFile(fd)) error = 32;
  // Emptying waits until the file is ours, so that a refused open never
  // destroys the content of a file another holder is using.
  else if (creation == Creation::CreateAlways && !EmptyOrDevice(fd) &&
           ::ftruncate(fd, 0) != 0)
    error = MapErrno(errno);
  if (error != 0) {
    ::close(fd);
    return {kNoHandle, error};
  }
  return {fd, 0};
}

void Close(Handle handle) {
  if (handle > STDERR_FILENO) ::close(handle);
}

SizeResult FileSize(Handle handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(st.st_size), 0};
}

SizeResult FilePosition(Handle handle) {
  const off_t pos = ::lseek(handle, 0, SEEK_CUR);
  if (pos < 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(pos), 0};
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
  // A reader that went away makes a write fail instead of killing us.
  ::signal(SIGPIPE, SIG_IGN);
}

void SetFloatingPointMode() {
#if defined(__x86_64__)
  // The x87 unit and SSE both get the programs' rounding and traps, flags
  // cleared.
  const std::uint16_t x87 = detail::kProgramControlWord;
  asm volatile("fclex\n\tfldcw %0" : : "m"(x87));
  const std::uint32_t mxcsr = detail::kProgramMxcsr;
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
  if ((fpsr & 0x7) == 0) return FaultKind::Other;
  asm volatile("msr fpsr, %0" : : "r"(std::uint64_t{0}));
  return (fpsr & 0x1)   ? FaultKind::FloatInvalid
         : (fpsr & 0x2) ? FaultKind::FloatDivideByZero
                        : FaultKind::FloatOverflow;
#else
  return FaultKind::Other;
#endif
}

bool IsProgramCode(std::uintptr_t address) {
  return address >= reinterpret_cast<std::uintptr_t>(__executable_start) &&
         address < reinterpret_cast<std::uintptr_t>(etext);
}

std::uintptr_t StackTop() {
  if (stackTop == 0) stackTop = FindStackTop();
  return stackTop;
}

void* AllocateZeroed(std::size_t size) { return std::calloc(1, size ? size : 1); }

void Free(void* block) { std::free(block); }

std::uint32_t TickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

void ExitProcess(int code) { ::_exit(code & 0xFF); }

}  // namespace rt::platform
