// A test program for the runtime's start, checks and end: it reads a case
// number and then fails (or ends) in the way that case names.
#include "runtime/rt.h"
#include "runtime/testing/system_api.h"

using namespace rt;

std::int32_t CASE;
std::int16_t SMALL;
std::int32_t A = 1, B = 0;
Real ZERO;
ShortString LINE;

// Recurses until the stack runs out (LIMIT is never reached).
std::int32_t LIMIT = INT32_MAX;
int RECURSE(int n) {
  volatile char pad[256];
  pad[0] = static_cast<char>(n);
  return n == LIMIT ? 0 : RECURSE(n + 1) + pad[0];
}

void DEEP(int n) {
  if (n == 0)
    RangeCheck<std::int16_t>(40000);
  else
    DEEP(n - 1);
}

void MainBlock() {
  ReadLn(CASE);
  switch (CASE) {
    case 1: WriteLn("Eredmeny: ", [] { return Div(A, B); }); break;
    case 2: {
      // A store through a nil pointer, made by the processor itself so that
      // the compiler sees no undefined behaviour.
      std::int32_t* nowhere = nullptr;
#if defined(__aarch64__)
      asm volatile("str wzr, [%0]" : : "r"(nowhere) : "memory");
#elif defined(__wasm__)
      // WebAssembly's memory starts at address 0, so a nil pointer stays
      // inside it: a store beyond its end faults instead.
      (void)nowhere;
      *reinterpret_cast<volatile std::int32_t*>(std::uintptr_t{0xFFFFFFF0}) = 1;
#else
      asm volatile("movl $1, (%0)" : : "r"(nowhere) : "memory");
#endif
      break;
    }
    case 3: RECURSE(0); break;
    case 4: {
      Real r = Extended{1} / ZERO;
      WriteLn(r);
      break;
    }
    case 5: {
      Real r = ZERO / ZERO;
      WriteLn(r);
      break;
    }
    case 6: ReadLn(SMALL); break;
    case 7: WriteLn(MulChecked(100000, 100000)); break;
    case 8: Write("no line end"); Halt(1);
    case 9:
#ifdef _WIN32
      // Ctrl+C as the console delivers it: a new thread of the program runs
      // the system's control routine.
      WaitForSingleObject(
          CreateThread(
              nullptr, 0,
              reinterpret_cast<LPTHREAD_START_ROUTINE>(
                  reinterpret_cast<void*>(GetProcAddress(
                      GetModuleHandleA("kernelbase.dll"), "CtrlRoutine"))),
              reinterpret_cast<void*>(CTRL_C_EVENT), 0, nullptr),
          INFINITE);
#else
      kill(getpid(), SIGINT);
#endif
      break;
    case 10: DEEP(12); break;
    case 11: {
      volatile double one = 1, zero = 0;
      WriteLn(one / zero);
      break;
    }
    case 13:
      // The code of each character of a line, as the program received it.
      ReadLn(LINE);
      for (std::int32_t I = 1; I <= Length(LINE); ++I) {
        if (I > 1) Write(' ');
        Write(static_cast<std::uint8_t>(LINE[I]));
      }
      WriteLn();
      break;
    default: WriteLn("ok");
  }
  ReadLn();
}
