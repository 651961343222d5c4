// The run-time error codes, each with its cause. I/O errors wait in InOutRes
// until the I/O check reports them; the others stop the program where they
// are detected. Below 100 and from 150 to 162 the I/O codes are the
// operating system's own (see IOErrorCode).
#pragma once

#include <cstdint>

#include "runtime/platform/platform.h"
#include "runtime/system.h"

namespace rt::detail {

enum RunErrorCode : std::uint16_t {
  kDiskRead = 100,              // a typed-file read got less than an element
  kDiskWrite = 101,             // a write moved fewer bytes than asked
  kFileNotAssigned = 102,       // a file never assigned was opened
  kFileNotOpen = 103,           // input or output on a closed file
  kFileNotOpenForInput = 104,   // reading from a file open for output
  kFileNotOpenForOutput = 105,  // writing to a file open for input
  kInvalidNumber = 106,         // a malformed number in the input
  kMappedOsErrors = 150,        // 150 to 162: the operating-system codes
                                // write-protected (19) to general failure (31)
  kDivisionByZero = 200,        // integer or real division by zero
  kRangeCheck = 201,            // a value or index outside its range
  kStackOverflow = 202,
  kHeapOverflow = 203,    // the heap cannot supply a block
  kInvalidPointer = 204,  // a pointer the heap never gave out
  kRealOverflow = 205,
  kRealUnderflow = 206,         // cannot occur with the program's settings
  kInvalidRealOperation = 207,  // e.g. the square root of a negative number
  kObjectCheck = 210,           // an instance without a valid type identity
  kIntegerOverflow = 215,
  kAccessViolation = 216,  // also an illegal instruction
  kInterrupted = 217,      // the console interrupt (Ctrl+C)
  kPrivilegedInstruction = 218,
  kOtherException = 255,
};

// The pending I/O error for an operating-system error: write-protected (19)
// to general failure (31) become 150 to 162; a sharing violation, a
// directory that is not empty and a file that exists become access denied
// (5); the rest pass unchanged.
std::uint16_t IOErrorCode(platform::OsError error);

// Stops the program with run-time error `code`, recorded at the return
// address into the routine that called the one using this: the helpers that
// report a failed check are called from that check, in the program's code.
#define RT_FAIL_AT_CALLER(code)                               \
  do {                                                        \
    const ::rt::detail::platform::Fault at =                  \
        ::rt::detail::platform::CallerOfCaller();             \
    ::rt::detail::RunErrorAt((code), at.pc, at.frame, at.sp); \
  } while (false)

}  // namespace rt::detail
