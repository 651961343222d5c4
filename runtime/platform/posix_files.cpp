#include "runtime/platform/posix_files.h"

#include <sys/stat.h>

#include <cerrno>

namespace rt::detail::platform::posix {

OsError MapErrno(int err) {
  switch (err) {
    case ENOENT: return OsError::kFileNotFound;
    case ENOTDIR: return OsError::kPathNotFound;
    case EMFILE:
    case ENFILE: return OsError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return OsError::kAccessDenied;
    case EBADF: return OsError::kInvalidHandle;
    case ENOMEM: return OsError::kNotEnoughMemory;
    case EROFS: return OsError::kWriteProtected;
    case EBUSY:
    case ETXTBSY: return OsError::kSharingViolation;
    // A file grown to the size limit is as full as the disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return OsError::kDiskFull;
    case EINVAL: return OsError::kInvalidParameter;
    case ESPIPE: return OsError::kInvalidFunction;
    case ENAMETOOLONG:
    case ELOOP: return OsError::kInvalidName;
    default: return OsError::kGeneralFailure;
  }
}

std::string NativePath(const char* name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// ENOENT names both a missing file and a missing directory on the way.
OsError MissingCode(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return OsError::kFileNotFound;
  struct stat st;
  const std::string dir = path.substr(0, slash);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
             ? OsError::kFileNotFound
             : OsError::kPathNotFound;
}

// A file's permission bits hold for every user, as file attributes do on
// the system the programs were written for: a file that nobody may write (or
// read) is not opened for that even by the superuser.
bool Denied(const std::string& path, Access access) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const bool noWrite = (st.st_mode & 0222) == 0;
  const bool noRead = (st.st_mode & 0444) == 0;
  return (access != Access::kRead && noWrite) ||
         (access != Access::kWrite && noRead);
}

}  // namespace rt::detail::platform::posix
