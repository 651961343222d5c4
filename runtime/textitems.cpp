#include "runtime/textitems.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/real/numconv.h"
#include "runtime/system.h"

namespace rt::detail {
namespace {

void PutBlanks(Text& f, int count) {
  constexpr int kRun = 32;
  static constexpr char kBlanks[kRun] = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    const int n = std::min(count, kRun);
    PutBytes(f, kBlanks, static_cast<std::size_t>(n));
    count -= n;
  }
}

void PutField(Text& f, std::string_view text, int width) {
  if (width > 0 && static_cast<std::size_t>(width) > text.size())
    PutBlanks(f, width - static_cast<int>(text.size()));
  PutBytes(f, text.data(), text.size());
}

bool IsBlank(int c) { return c >= 0 && c <= ' ' && c != kCtrlZ; }

}  // namespace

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
  char* out = FreeSpace(f, 2 * kBlock);
  if (blanks <= kBlock && length <= kBlock && out != nullptr) {
    std::memset(out, ' ', kBlock);
    std::memcpy(out + blanks, item.chars, kBlock);
    Commit(f, blanks + length);
    return;
  }
  PutField(f, item.view(), width);
}

// Skips blanks; returns the next byte (-1 at the end) and whether any blank
// was skipped.
int SkipBlanks(Text& f, bool& skipped) {
  skipped = false;
  int c;
  while (IsBlank(c = PeekByte(f))) {
    SkipByte(f);
    skipped = true;
  }
  return c;
}

// Reads the token starting at the current byte: up to the next blank, Ctrl+Z
// or the end, at most kMaxToken bytes.
std::size_t ReadToken(Text& f, char* token) {
  std::size_t n = 0;
  int c;
  while (n < kMaxToken && (c = PeekByte(f)) > ' ') {
    token[n++] = static_cast<char>(c);
    SkipByte(f);
  }
  return n;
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

void WriteLineEnd(Text& f) {
  if (ReadyToWrite(f)) PutBytes(f, "\r\n", 2);
}

std::int32_t ReadInteger(Text& f) {
  if (!ReadyToRead(f)) return 0;
  bool skipped;
  const int c = SkipBlanks(f, skipped);
  if (c < 0 || c == kCtrlZ) return 0;
  char token[kMaxToken];
  const IntConversion r = ParseInteger({token, ReadToken(f, token)});
  if (r.errorPos != 0) InOutRes = kInvalidNumber;
  return r.value;
}

std::size_t ReadString(Text& f, char* dest, std::size_t capacity) {
  if (!ReadyToRead(f)) return 0;
  std::size_t n = 0;
  int c;
  while (n < capacity && (c = PeekByte(f)) > 0 && c != '\r' && c != '\n' &&
         c != kCtrlZ) {
    dest[n++] = static_cast<char>(c);
    SkipByte(f);
  }
  return n;
}

char ReadChar(Text& f) {
  if (!ReadyToRead(f)) return 0;
  const int c = PeekByte(f);
  if (c < 0) return kCtrlZ;
  SkipByte(f);
  return static_cast<char>(c);
}

void ReadLineEnd(Text& f) {
  if (!ReadyToRead(f)) return;
  int c = PeekByte(f);
  while (c >= 0 && c != kCtrlZ) {
    SkipByte(f);
    if (c == '\n') return;
    if (c == '\r') {
      if (PeekByte(f) == '\n') SkipByte(f);
      return;
    }
    c = PeekByte(f);
  }
}

}  // namespace rt::detail
