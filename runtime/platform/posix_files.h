// The file layer of a POSIX system, shared by the platform layers that have
// one (Linux, and WebAssembly's in-memory and Node file systems): file
// names, permissions and error codes, opening with the no-sharing lock,
// size, position, and reads and writes that retry after interruptions.
// Linux's rules are the reference; what a platform does differently is named
// in the FileRules it passes.
#pragma once

#include <sys/stat.h>

#include <string>

#include "runtime/platform/platform.h"

namespace rt::detail::platform::posix {

// The operating-system code of an errno value that a file or console
// operation can meet.
OsError MapErrno(int err);

// The name with the other system's path separator turned into '/'.
std::string NativePath(const char* name);

// The code for a path that does not exist: a missing file in an existing
// directory, or a missing directory on the way.
OsError MissingCode(const std::string& path);

// True when the file's permission bits forbid the access for everybody.
bool Denied(const std::string& path, Access access);

// What one platform's files do beyond the common rules.
struct FileRules {
  // Flags added to every open. O_NONBLOCK lets the open of a device that
  // waits for a peer return at once; it is cleared again before the file is
  // handed out, so that its reads and writes wait.
  int openFlags = 0;
  // Locks an open regular file so that opening it again, here or in
  // another program, fails; false when it is already open. The lock goes
  // with the close, after `unlock` (when there is one) has run.
  bool (*lock)(int fd, const struct stat& st) = nullptr;
  void (*unlock)(int fd) = nullptr;
  // The standard handles are the host's streams, not descriptors: they
  // have no size or position and are never closed here.
  bool hostStandardStreams = false;
};

// The rules of the platform this layer is built into, defined by its
// platform file; platform::Open, Close, FileSize and FilePosition apply
// them.
extern const FileRules kPlatformFileRules;

OpenResult Open(const char* name, Access access, Creation creation,
                const FileRules& rules);
// Closes a handle from Open; the standard handles are never closed.
void Close(Handle handle, const FileRules& rules);
SizeResult FileSize(Handle handle, const FileRules& rules);
SizeResult FilePosition(Handle handle, const FileRules& rules);

// One read of 1 to `size` bytes, retried after an interruption.
IoResult ReadFile(Handle handle, void* buffer, std::size_t size);
// Writes all `size` bytes, retrying after interruptions and short writes.
IoResult WriteAll(Handle handle, const void* buffer, std::size_t size);

}  // namespace rt::detail::platform::posix
