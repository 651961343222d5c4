/*
 * Keeps the standard text files and a chain of open text files, and moves bytes between a file's
 * buffer and its platform handle. OpenText gets a handle from OpenHandle, binds it with BindText
 * and puts the file at the head of the chain; CloseText writes out any output, closes the handle
 * and unlinks the file. Output collects in the buffer until FlushBuffer writes it, and input
 * arrives one buffer-sized read at a time through Refill. Opening, closing and the ready checks
 * return at once while InOutRes is nonzero, so the first error of a statement is the one reported.
 */
#include "runtime/textfile.h"

#include <algorithm>

#include "runtime/errors.h"

namespace rt {

Text Input;
Text Output;
Text StdOut;
Text ErrOutput;
Text StdErr;

namespace detail {
namespace {

// The chain of open disk text files, for the end of the program.
Text* openFiles = nullptr;

// Walks a pointer to each link rather than to each file, so unlinking the head needs no special
// case; a file not in the chain, such as one bound only by BindText, is left untouched.
void Unchain(Text& f) {
  for (Text** link = &openFiles; *link != nullptr; link = &(*link)->nextOpen) {
    if (*link == &f) {
      *link = f.nextOpen;
      f.nextOpen = nullptr;
      return;
    }
  }
}

// An empty name picks standard input for input and standard output for any other mode; output uses
// kCreateAlways, so an existing file's contents are replaced.
platform::OpenResult OpenHandle(const Text& f, FileMode mode) {
  if (f.name[0] == '\0')
    return {platform::StdHandle(mode == FileMode::kInput
                                    ? platform::StdStream::kInput
                                    : platform::StdStream::kOutput),
            platform::OsError::kNone};
  return mode == FileMode::kInput
             ? platform::Open(f.name.data(), platform::Access::kRead,
                              platform::Creation::kOpenExisting)
             : platform::Open(f.name.data(), platform::Access::kWrite,
                              platform::Creation::kCreateAlways);
}

}  // namespace

void BindText(Text& f, platform::Handle handle, FileMode mode) {
  f.handle = handle;
  f.mode = mode;
  f.pos = f.end = 0;
  // Only output to a character device is flushed at each statement's end; a pipe or disk file
  // waits until its buffer fills.
  f.flushEachStatement =
      mode == FileMode::kOutput && platform::IsCharDevice(handle);
}

void OpenStandardFiles() {
  using platform::StdHandle;
  using platform::StdStream;
  BindText(Input, StdHandle(StdStream::kInput), FileMode::kInput);
  BindText(Output, StdHandle(StdStream::kOutput), FileMode::kOutput);
  BindText(StdOut, StdHandle(StdStream::kOutput), FileMode::kOutput);
  BindText(ErrOutput, StdHandle(StdStream::kError), FileMode::kOutput);
  BindText(StdErr, StdHandle(StdStream::kError), FileMode::kOutput);
}

void SetFileName(FileName& stored, std::string_view name) {
  // At most stored.size() - 1 = 255 characters are kept, so index n always has room for the
  // terminator: a 300-character name keeps 255 and ends with '\0' at index 255.
  const std::size_t n = std::min(name.size(), stored.size() - 1);
  std::memcpy(stored.data(), name.data(), n);
  stored[n] = '\0';
}

void AssignText(Text& f, std::string_view name) {
  SetFileName(f.name, name);
  f.mode = FileMode::kClosed;
  f.pos = f.end = 0;
}

void OpenText(Text& f, FileMode mode) {
  if (InOutRes != 0) return;
  if (f.mode == FileMode::kUnassigned) {
    InOutRes = kFileNotAssigned;
    return;
  }
  // If closing the open file fails, for example with 101 from its flush, the new open is abandoned
  // and the file stays closed.
  if (f.mode != FileMode::kClosed) CloseText(f);
  if (InOutRes != 0) return;
  const platform::OpenResult r = OpenHandle(f, mode);
  if (r.error != platform::OsError::kNone) {
    InOutRes = IOErrorCode(r.error);
    return;
  }
  BindText(f, r.handle, mode);
  // Every successful open, including one with an empty name bound to a standard stream, is linked
  // here so FlushOpenTextFiles reaches it.
  f.nextOpen = openFiles;
  openFiles = &f;
}

void CloseText(Text& f) {
  if (InOutRes != 0) return;
  if (f.mode != FileMode::kInput && f.mode != FileMode::kOutput) {
    InOutRes = kFileNotOpen;
    return;
  }
  if (f.mode == FileMode::kOutput) FlushBuffer(f);
  // The handle is closed and the file marked closed even when the flush just before set 101.
  platform::Close(f.handle);
  Unchain(f);
  f.mode = FileMode::kClosed;
  f.pos = f.end = 0;
}

void FlushOpenTextFiles() {
  for (Text* f = openFiles; f != nullptr; f = f->nextOpen) {
    // Clearing the error before each file keeps one failed flush from stopping the rest; InOutRes
    // ends up holding the result of the last one.
    InOutRes = 0;
    if (f->mode == FileMode::kOutput) FlushBuffer(*f);
  }
}

bool ReadyToWrite(Text& f) {
  if (InOutRes != 0) return false;
  if (f.mode == FileMode::kOutput) return true;
  InOutRes = f.mode == FileMode::kInput ? kFileNotOpenForOutput : kFileNotOpen;
  return false;
}

bool ReadyToRead(Text& f) {
  if (InOutRes != 0) return false;
  if (f.mode == FileMode::kInput) return true;
  InOutRes = f.mode == FileMode::kOutput ? kFileNotOpenForInput : kFileNotOpen;
  return false;
}

void PutBytesSlow(Text& f, const char* bytes, std::size_t count) {
  while (count > 0 && InOutRes == 0) {
    // Example: pos 200 and count 100 copy 56 bytes to fill the buffer, flush it, then copy the
    // other 44; a failed flush ends the loop.
    if (f.pos == kTextBufferSize) FlushBuffer(f);
    const std::size_t n = std::min(kTextBufferSize - f.pos, count);
    std::memcpy(f.buffer.data() + f.pos, bytes, n);
    f.pos = static_cast<std::uint16_t>(f.pos + n);
    bytes += n;
    count -= n;
  }
}

void FlushBuffer(Text& f) {
  if (f.pos == 0) return;
  const std::size_t count = f.pos;
  // pos is reset before the write, so a failed write still empties the buffer and its bytes are
  // dropped.
  f.pos = 0;
  const platform::IoResult r =
      platform::Write(f.handle, f.buffer.data(), count);
  if (r.bytes != count || r.error != platform::OsError::kNone)
    InOutRes = kDiskWrite;
}

void EndStatement(Text& f) {
  if (InOutRes == 0 && f.mode == FileMode::kOutput && f.flushEachStatement)
    FlushBuffer(f);
}

bool Refill(Text& f) {
  // Emptying the buffer first means a failure or the end leaves nothing stale, and the next
  // PeekByte tries another read.
  f.pos = f.end = 0;
  const platform::IoResult r =
      platform::Read(f.handle, f.buffer.data(), kTextBufferSize);
  if (r.error != platform::OsError::kNone) {
    InOutRes = IOErrorCode(r.error);
    return false;
  }
  f.end = static_cast<std::uint16_t>(r.bytes);
  return r.bytes > 0;
}

bool EofText(Text& f) {
  if (!ReadyToRead(f)) return true;
  const int c = PeekByte(f);
  // A pending error already made ReadyToRead fail, so EofText reports end without touching the
  // buffer.
  return c < 0 || c == kCtrlZ;
}

}  // namespace detail
}  // namespace rt
