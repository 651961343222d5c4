#include "runtime/textfile.h"

#include <algorithm>
#include <cstring>

#include "runtime/numconv.h"
#include "runtime/system.h"

namespace rt {

Text Input;
Text Output;
Text StdOut;
Text ErrOutput;
Text StdErr;

namespace {

void OpenStandard(Text& f, platform::StdStream stream, FileMode mode) {
  f.handle = platform::StdHandle(stream);
  f.mode = mode;
  f.pos = f.end = 0;
  f.flushEachStatement =
      mode == FileMode::Output && platform::IsCharDevice(f.handle);
}

// Output operations need a file open for output and no pending error.
bool ReadyToWrite(Text& f) {
  if (InOutRes != 0) return false;
  if (f.mode == FileMode::Output) return true;
  InOutRes = f.mode == FileMode::Input ? 105 : 103;
  return false;
}

// Input operations need a file open for input and no pending error.
bool ReadyToRead(Text& f) {
  if (InOutRes != 0) return false;
  if (f.mode == FileMode::Input) return true;
  InOutRes = f.mode == FileMode::Output ? 104 : 103;
  return false;
}

void PutBytes(Text& f, const char* bytes, std::size_t count) {
  // The usual case: the bytes fit in the buffer as it is.
  if (InOutRes == 0 && count <= kTextBufferSize - f.pos) {
    std::memcpy(f.buffer.data() + f.pos, bytes, count);
    f.pos = static_cast<std::uint16_t>(f.pos + count);
    return;
  }
  while (count > 0 && InOutRes == 0) {
    if (f.pos == kTextBufferSize) FlushBuffer(f);
    const std::size_t room = kTextBufferSize - f.pos;
    const std::size_t n = std::min(room, count);
    std::memcpy(f.buffer.data() + f.pos, bytes, n);
    f.pos = static_cast<std::uint16_t>(f.pos + n);
    bytes += n;
    count -= n;
  }
}

void PutBlanks(Text& f, int count) {
  static constexpr char kBlanks[32] = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    const int n = std::min(count, 32);
    PutBytes(f, kBlanks, static_cast<std::size_t>(n));
    count -= n;
  }
}

void PutField(Text& f, std::string_view text, int width) {
  if (width > 0 && static_cast<std::size_t>(width) > text.size())
    PutBlanks(f, width - static_cast<int>(text.size()));
  PutBytes(f, text.data(), text.size());
}

// A formatted item in a field of the given width. While the buffer has room
// for two blocks, the blanks and the item are moved as fixed-size blocks,
// which compile to a few register moves; the bytes past the item count for
// nothing and are overwritten by what follows.
void PutItem(Text& f, const ItemText& item, int width) {
  constexpr std::size_t kBlock = 32;
  const std::size_t length = item.length;
  const std::size_t blanks =
      width > 0 && static_cast<std::size_t>(width) > length ? width - length
                                                             : 0;
  if (blanks <= kBlock && length <= kBlock &&
      kTextBufferSize - f.pos >= 2 * kBlock) {
    char* out = f.buffer.data() + f.pos;
    std::memset(out, ' ', kBlock);
    std::memcpy(out + blanks, item.chars, kBlock);
    f.pos = static_cast<std::uint16_t>(f.pos + blanks + length);
    return;
  }
  PutField(f, item.view(), width);
}

// One operating-system read into the empty buffer; false when no byte came.
bool Refill(Text& f) {
  f.pos = f.end = 0;
  const platform::IoResult r =
      platform::Read(f.handle, f.buffer.data(), kTextBufferSize);
  if (r.error != 0) {
    InOutRes = IOErrorCode(r.error);
    return false;
  }
  f.end = static_cast<std::uint16_t>(r.bytes);
  return r.bytes > 0;
}

// The next byte without consuming it, or -1 when no byte is left.
int Peek(Text& f) {
  if (f.pos >= f.end && !Refill(f)) return -1;
  return static_cast<unsigned char>(f.buffer[f.pos]);
}

bool IsBlank(int c) { return c >= 0 && c <= ' ' && c != kCtrlZ; }

// Skips blanks; returns the next byte (-1 at the end) and whether any blank
// was skipped.
int SkipBlanks(Text& f, bool& skipped) {
  skipped = false;
  int c;
  while (IsBlank(c = Peek(f))) {
    ++f.pos;
    skipped = true;
  }
  return c;
}

// Reads the token starting at the current byte: up to the next blank, Ctrl+Z
// or the end, at most 255 bytes.
std::size_t ReadToken(Text& f, char* token) {
  std::size_t n = 0;
  int c;
  while (n < 255 && (c = Peek(f)) > ' ') {
    token[n++] = static_cast<char>(c);
    ++f.pos;
  }
  return n;
}

Text* openFiles = nullptr;

void Unchain(Text& f) {
  for (Text** link = &openFiles; *link != nullptr; link = &(*link)->nextOpen) {
    if (*link == &f) {
      *link = f.nextOpen;
      f.nextOpen = nullptr;
      return;
    }
  }
}

platform::OpenResult OpenHandle(const Text& f, FileMode mode) {
  if (f.name[0] == '\0')
    return {platform::StdHandle(mode == FileMode::Input
                                    ? platform::StdStream::Input
                                    : platform::StdStream::Output),
            0};
  return mode == FileMode::Input
             ? platform::Open(f.name.data(), platform::Access::Read,
                              platform::Creation::OpenExisting)
             : platform::Open(f.name.data(), platform::Access::Write,
                              platform::Creation::CreateAlways);
}

}  // namespace

std::uint16_t IOErrorCode(std::uint16_t osError) {
  if (osError >= 19 && osError <= 31) return osError + 131;
  if (osError == 32 || osError == 145 || osError == 183) return 5;
  return osError;
}

void AssignText(Text& f, std::string_view name) {
  const std::size_t n = std::min<std::size_t>(name.size(), 255);
  std::memcpy(f.name.data(), name.data(), n);
  f.name[n] = '\0';
  f.mode = FileMode::Closed;
  f.pos = f.end = 0;
}

void OpenText(Text& f, FileMode mode) {
  if (InOutRes != 0) return;
  if (f.mode == FileMode::Unassigned) {
    InOutRes = 102;
    return;
  }
  if (f.mode != FileMode::Closed) CloseText(f);
  if (InOutRes != 0) return;
  const platform::OpenResult r = OpenHandle(f, mode);
  if (r.error != 0) {
    InOutRes = IOErrorCode(r.error);
    return;
  }
  f.handle = r.handle;
  f.mode = mode;
  f.pos = f.end = 0;
  f.flushEachStatement =
      mode == FileMode::Output && platform::IsCharDevice(f.handle);
  f.nextOpen = openFiles;
  openFiles = &f;
}

void CloseText(Text& f) {
  if (InOutRes != 0) return;
  if (f.mode != FileMode::Input && f.mode != FileMode::Output) {
    InOutRes = 103;
    return;
  }
  if (f.mode == FileMode::Output) FlushBuffer(f);
  platform::Close(f.handle);
  Unchain(f);
  f.mode = FileMode::Closed;
  f.pos = f.end = 0;
}

void FlushOpenTextFiles() {
  for (Text* f = openFiles; f != nullptr; f = f->nextOpen) {
    InOutRes = 0;
    if (f->mode == FileMode::Output) FlushBuffer(*f);
  }
}

void OpenStandardFiles() {
  using platform::StdStream;
  OpenStandard(Input, StdStream::Input, FileMode::Input);
  OpenStandard(Output, StdStream::Output, FileMode::Output);
  OpenStandard(StdOut, StdStream::Output, FileMode::Output);
  OpenStandard(ErrOutput, StdStream::Error, FileMode::Output);
  OpenStandard(StdErr, StdStream::Error, FileMode::Output);
}

void FlushBuffer(Text& f) {
  if (f.pos == 0) return;
  const std::size_t count = f.pos;
  f.pos = 0;
  const platform::IoResult r =
      platform::Write(f.handle, f.buffer.data(), count);
  if (r.bytes != count || r.error != 0) InOutRes = 101;
}

void WriteString(Text& f, std::string_view s, int width) {
  if (ReadyToWrite(f)) PutField(f, s, width);
}

void WriteChar(Text& f, char c, int width) {
  if (!ReadyToWrite(f)) return;
  if (width > 1) PutBlanks(f, width - 1);
  PutBytes(f, &c, 1);
}

void WriteInteger(Text& f, std::int32_t value, int width) {
  if (ReadyToWrite(f)) PutItem(f, IntegerText(value), width);
}

void WriteReal(Text& f, Extended value, int width, int decimals,
               RealKind kind) {
  if (ReadyToWrite(f))
    PutItem(f, RealText(value, width, decimals, kind), width);
}

void WriteLineEnd(Text& f) {
  if (ReadyToWrite(f)) PutBytes(f, "\r\n", 2);
}

void EndStatement(Text& f) {
  if (InOutRes == 0 && f.mode == FileMode::Output && f.flushEachStatement)
    FlushBuffer(f);
}

std::int32_t ReadInteger(Text& f) {
  if (!ReadyToRead(f)) return 0;
  bool skipped;
  const int c = SkipBlanks(f, skipped);
  if (c < 0 || c == kCtrlZ) return 0;
  char token[255];
  const IntConversion r = ParseInteger({token, ReadToken(f, token)});
  if (r.errorPos != 0) InOutRes = 106;
  return r.value;
}

Extended ReadReal(Text& f) {
  if (!ReadyToRead(f)) return 0;
  bool skipped;
  const int c = SkipBlanks(f, skipped);
  if (InOutRes != 0 || (c < 0 && skipped)) return 0;
  char token[255];
  const std::size_t length = c < 0 || c == kCtrlZ ? 0 : ReadToken(f, token);
  const RealConversion r = ParseReal({token, length});
  if (r.overflow) RunError(205);
  if (r.errorPos != 0) InOutRes = 106;
  return r.value;
}

std::size_t ReadString(Text& f, char* dest, std::size_t capacity) {
  if (!ReadyToRead(f)) return 0;
  std::size_t n = 0;
  int c;
  while (n < capacity && (c = Peek(f)) > 0 && c != '\r' && c != '\n' &&
         c != kCtrlZ) {
    dest[n++] = static_cast<char>(c);
    ++f.pos;
  }
  return n;
}

char ReadChar(Text& f) {
  if (!ReadyToRead(f)) return 0;
  const int c = Peek(f);
  if (c < 0) return kCtrlZ;
  ++f.pos;
  return static_cast<char>(c);
}

void ReadLineEnd(Text& f) {
  if (!ReadyToRead(f)) return;
  int c = Peek(f);
  while (c >= 0 && c != kCtrlZ) {
    ++f.pos;
    if (c == '\n') return;
    if (c == '\r') {
      if (Peek(f) == '\n') ++f.pos;
      return;
    }
    c = Peek(f);
  }
}

bool EofText(Text& f) {
  if (!ReadyToRead(f)) return true;
  const int c = Peek(f);
  return c < 0 || c == kCtrlZ;
}

}  // namespace rt
