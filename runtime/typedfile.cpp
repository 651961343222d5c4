/*
 * Gives typed files their open, close, end test and element transfer, with each call returning at
 * once while InOutRes holds an error. AssignTyped stores the name and marks the file closed.
 * OpenTyped must run before the rest, because it sets the handle, the kInOut mode and the element
 * size that they all use. ReadyOpen and Failed turn a wrong mode or an operating-system error into
 * an InOutRes code.
 */
#include "runtime/typedfile.h"

#include "runtime/errors.h"
#include "runtime/system.h"

namespace rt::detail {
namespace {

// A pending error is left as it is. Only kInOut counts as open, so a closed or unassigned file
// sets kFileNotOpen.
bool ReadyOpen(TypedFile& f) {
  if (InOutRes != 0) return false;
  if (f.mode == FileMode::kInOut) return true;
  InOutRes = kFileNotOpen;
  return false;
}

bool Failed(platform::OsError error) {
  if (error == platform::OsError::kNone) return false;
  InOutRes = IOErrorCode(error);
  return true;
}

}  // namespace

void AssignTyped(TypedFile& f, std::string_view name) {
  SetFileName(f.name, name);
  f.mode = FileMode::kClosed;
}

void OpenTyped(TypedFile& f, std::uint32_t elementSize, bool create) {
  if (InOutRes != 0) return;
  if (f.mode == FileMode::kUnassigned) {
    InOutRes = kFileNotAssigned;
    return;
  }
  // Reopening closes the old handle first. If that close fails, the check below stops the open.
  if (f.mode == FileMode::kInOut) CloseTyped(f);
  if (InOutRes != 0) return;
  platform::OpenResult r{platform::StdHandle(platform::StdStream::kOutput),
                         platform::OsError::kNone};
  // With an empty name no open is made, and the standard-output handle set above is used.
  if (f.name[0] != '\0')
    r = platform::Open(f.name.data(), platform::Access::kReadWrite,
                       create ? platform::Creation::kCreateAlways
                              : platform::Creation::kOpenExisting);
  if (Failed(r.error)) return;
  f.handle = r.handle;
  f.mode = FileMode::kInOut;
  f.elementSize = elementSize;
}

void CloseTyped(TypedFile& f) {
  if (!ReadyOpen(f)) return;
  platform::Close(f.handle);
  f.mode = FileMode::kClosed;
}

bool EofTyped(TypedFile& f) {
  if (InOutRes != 0) return false;
  if (f.mode != FileMode::kInOut) {
    InOutRes = kFileNotOpen;
    return false;
  }
  const platform::SizeResult pos = platform::FilePosition(f.handle);
  if (Failed(pos.error)) return false;
  const platform::SizeResult size = platform::FileSize(f.handle);
  if (Failed(size.error)) return false;
  // A trailing partial element does not count. With size 4, a file of 10 bytes and position 8, 8/4
  // = 2 >= 10/4 = 2 gives true.
  return pos.value / f.elementSize >= size.value / f.elementSize;
}

void ReadElement(TypedFile& f, void* element) {
  if (!ReadyOpen(f)) return;
  auto* bytes = static_cast<char*>(element);
  std::size_t got = 0;
  while (got < f.elementSize) {
    const platform::IoResult r =
        platform::Read(f.handle, bytes + got, f.elementSize - got);
    if (Failed(r.error)) return;
    // A zero-byte read is the end of the file. The loop stops and the shortfall sets kDiskRead.
    if (r.bytes == 0) break;
    got += r.bytes;
  }
  if (got < f.elementSize) InOutRes = kDiskRead;
}

void WriteElement(TypedFile& f, const void* element) {
  if (!ReadyOpen(f)) return;
  const platform::IoResult r =
      platform::Write(f.handle, element, f.elementSize);
  Failed(r.error);
}

}  // namespace rt::detail
