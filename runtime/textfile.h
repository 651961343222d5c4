// Text files: the record shared by the console and disk files, and the
// operations that move its bytes (open, close, refill, flush, the chain of
// open disk files). What the bytes mean, fields, tokens and numbers, is the
// item layer's (textitems.h). Every operation does nothing while an I/O
// error is pending and reports its own failures by setting the pending
// error; the caller's I/O check turns that into a run-time error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/platform/platform.h"
#include "runtime/system.h"

namespace rt {

// The byte that ends the text of a file, and what a character read gives
// once no byte is left.
inline constexpr char kCtrlZ = 26;

namespace detail {

// The states of a file variable. Typed files are open for both reading and
// writing (InOut).
enum class FileMode : std::uint8_t {
  kUnassigned,
  kClosed,
  kInput,
  kOutput,
  kInOut
};

inline constexpr std::size_t kTextBufferSize = 256;

// The name a file variable is assigned: zero-terminated, at most 255
// characters.
using FileName = std::array<char, 256>;
// Stores name, cut to 255 characters.
void SetFileName(FileName& stored, std::string_view name);

}  // namespace detail

// A text file variable.
struct Text {
  detail::platform::Handle handle = detail::platform::kNoHandle;
  detail::FileMode mode = detail::FileMode::kUnassigned;
  // Output to a console is written out at the end of every statement.
  bool flushEachStatement = false;
  // Input: the next byte to take and the end of the bytes read; output: the
  // end of the bytes waiting to be written (end stays 0).
  std::uint16_t pos = 0;
  std::uint16_t end = 0;
  std::array<char, detail::kTextBufferSize> buffer{};
  detail::FileName name{};
  Text* nextOpen = nullptr;  // the chain of open disk text files
};

// The standard text files, open from the start of the program.
extern Text Input;
extern Text Output;
extern Text StdOut;
extern Text ErrOutput;
extern Text StdErr;

namespace detail {

// Binds f to an open handle in the given mode, with an empty buffer. Output
// to a console is to be written out at the end of every statement.
void BindText(Text& f, platform::Handle handle, FileMode mode);

// Binds the standard text files to the standard handles.
void OpenStandardFiles();

// Binding, opening and closing. Assign sets the name (at most 255
// characters) and leaves the file closed; Reset opens it for input (an empty
// name is standard input), Rewrite creates or empties it for output (an empty
// name is standard output). An open file is closed first; a file never
// assigned gives 102; a failed open leaves it closed with the mapped code.
void AssignText(Text& f, std::string_view name);
void OpenText(Text& f, FileMode mode);
// Writes out an output file's buffer and closes it; 103 when not open.
void CloseText(Text& f);
// Writes out the buffers of disk text files still open for output.
void FlushOpenTextFiles();

// Output needs a file open for output (105 when open for input, 103 when
// closed) and no pending error.
bool ReadyToWrite(Text& f);
// Input needs a file open for input (104 when open for output, 103 when
// closed) and no pending error.
bool ReadyToRead(Text& f);

// Appends bytes to the buffer, writing it out whenever it fills up; stops
// at a failed write.
void PutBytesSlow(Text& f, const char* bytes, std::size_t count);
[[gnu::always_inline]] inline void PutBytes(Text& f, const char* bytes,
                                            std::size_t count) {
  // The usual case: the bytes fit in the buffer as it is.
  if (InOutRes == 0 && count <= kTextBufferSize - f.pos) [[likely]] {
    std::memcpy(f.buffer.data() + f.pos, bytes, count);
    f.pos = static_cast<std::uint16_t>(f.pos + count);
    return;
  }
  PutBytesSlow(f, bytes, count);
}

// The free part of the buffer when it holds at least `size` bytes, for an
// item to be laid out in place; nullptr otherwise. The item then takes its
// bytes with Commit.
inline char* FreeSpace(Text& f, std::size_t size) {
  return kTextBufferSize - f.pos >= size ? f.buffer.data() + f.pos : nullptr;
}
inline void Commit(Text& f, std::size_t count) {
  f.pos = static_cast<std::uint16_t>(f.pos + count);
}

// Writes the buffer out; a short or failed write sets error 101.
void FlushBuffer(Text& f);
// The end of a Write or WriteLn statement: a console gets its text now.
void EndStatement(Text& f);

// One operating-system read into the emptied buffer; false when no byte
// came (the end of input, or a failure, which sets the pending error).
bool Refill(Text& f);

// The next byte without consuming it, or -1 when no byte is left.
[[gnu::always_inline]] inline int PeekByte(Text& f) {
  if (f.pos >= f.end && !Refill(f)) return -1;
  return static_cast<unsigned char>(f.buffer[f.pos]);
}
// Consumes the byte PeekByte returned.
inline void SkipByte(Text& f) { ++f.pos; }

// The end test of a text file open for input: true when no byte is left or
// the next one is Ctrl+Z. It consumes nothing (but may wait for a console
// line). True while an I/O error is pending; 104 for a file open for output,
// 103 for a closed one.
bool EofText(Text& f);

}  // namespace detail
}  // namespace rt
