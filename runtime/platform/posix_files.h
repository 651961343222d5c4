// File names, permissions and error codes on a POSIX file system, shared by
// the platform layers that have one (Linux, and WebAssembly's in-memory and
// Node file systems).
#pragma once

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

}  // namespace rt::detail::platform::posix
