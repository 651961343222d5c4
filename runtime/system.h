// Program start and end, the pending I/O error, run-time errors and the
// checks that programs make.
#pragma once

#include <cstdint>
#include <limits>

namespace rt {

// The pending I/O error: 0 when none. While it is set, every file and console
// operation does nothing.
extern std::uint16_t InOutRes;
// Whether the I/O check after each operation is made. Only a program that
// handles an I/O failure itself turns it off, around that one operation.
extern bool IOChecking;

// Returns the pending I/O error and clears it.
std::uint16_t IOResult();

// Ends the program with the exit code: the report of a recorded run-time
// error goes to StdOut, the standard files are written out, the process ends.
[[noreturn]] void Halt(int exitCode = 0);

// Stops the program with run-time error `code`, detected at the caller.
[[noreturn, gnu::noinline]] void RunError(std::uint16_t code);

namespace detail {

// The run-time error that ends the program, and where it was detected.
extern std::uint16_t ErrorCode;
extern std::uintptr_t ErrorAddr;

// Prepares the processor and the standard files before the main block.
// `entryFrame` is the frame of the program's entry function: backtraces end
// there, before the start-up code that called it (platform::EntryFrame;
// null: at the top of the stack).
void StartProgram(const void* entryFrame = nullptr);

// Stops the program with run-time error `code` detected at `address`, the
// backtrace starting from the frame `frame`; the frames walked lie above
// `stackLow` (the frame itself when 0).
[[noreturn]] void RunErrorAt(std::uint16_t code, std::uintptr_t address,
                             std::uintptr_t frame, std::uintptr_t stackLow = 0);

// Helpers that record the address of their caller: they are called from
// inline checks, so that address lies in the program's own code.
[[noreturn, gnu::noinline]] void IOCheckFailed();
[[noreturn, gnu::noinline]] void RangeError();
[[noreturn, gnu::noinline]] void OverflowError();
[[noreturn, gnu::noinline]] void DivisionByZeroError();
[[noreturn, gnu::noinline]] void HeapError();
// Stops the program when its own double arithmetic met a condition that
// traps in computing `value` but did not trap there (on a processor that
// records the condition, or that leaves only the value to tell); returns
// otherwise.
[[gnu::noinline]] void FloatValueCheck(double value);

// The I/O check made after every I/O operation.
[[gnu::always_inline]] inline void IOCheck() {
  if (InOutRes != 0 && IOChecking) [[unlikely]]
    IOCheckFailed();
}

// Range check of an array index against the array's bounds.
[[gnu::always_inline]] inline void IndexCheck(std::int64_t index,
                                              std::int64_t low,
                                              std::int64_t high) {
  if (index < low || index > high) [[unlikely]]
    RangeError();
}

}  // namespace detail

// Range check of a value stored into a narrower integer variable.
template <class T>
[[gnu::always_inline]] inline T RangeCheck(std::int64_t value) {
  if (value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max()) [[unlikely]]
    detail::RangeError();
  return static_cast<T>(value);
}

// Overflow-checked 32-bit integer arithmetic.
[[gnu::always_inline]] inline std::int32_t AddChecked(std::int32_t a,
                                                      std::int32_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) [[unlikely]]
    detail::OverflowError();
  return r;
}
[[gnu::always_inline]] inline std::int32_t SubChecked(std::int32_t a,
                                                      std::int32_t b) {
  std::int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) [[unlikely]]
    detail::OverflowError();
  return r;
}
[[gnu::always_inline]] inline std::int32_t MulChecked(std::int32_t a,
                                                      std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) [[unlikely]]
    detail::OverflowError();
  return r;
}

// The counting loop "for VAR := FIRST to LAST": the variable takes each value
// from FIRST to LAST in turn (none when LAST < FIRST) and is never stepped
// past LAST, so a 16-bit variable can count up to 32767.
template <class T, class Body>
void ForTo(T& var, std::int32_t first, std::int32_t last, Body body) {
  for (std::int32_t value = first; value <= last; ++value) {
    var = static_cast<T>(value);
    body();
  }
}

// Integer division and remainder (div and mod): truncated towards zero. A
// zero divisor stops the program with 200, as the processor's divide fault
// does; so does the one quotient that does not fit, -2147483648 div -1.
[[gnu::always_inline]] inline std::int32_t Div(std::int32_t a, std::int32_t b) {
  if (b == 0 || (b == -1 && a == std::numeric_limits<std::int32_t>::min()))
      [[unlikely]]
    detail::DivisionByZeroError();
  return a / b;
}
[[gnu::always_inline]] inline std::int32_t Mod(std::int32_t a, std::int32_t b) {
  if (b == 0) [[unlikely]]
    detail::DivisionByZeroError();
  return b == -1 ? 0 : a % b;
}

}  // namespace rt
