#include "runtime/platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// A FIFO or socket would make the open, or the first read, wait for a peer
// that may never come.
bool IsPeerFile(const struct stat& st) {
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool NamesPeerFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && IsPeerFile(st);
}

int AccessFlags(Access access) {
  switch (access) {
    case Access::kRead: return O_RDONLY;
    case Access::kWrite: return O_WRONLY;
    case Access::kReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

// Only regular files and devices are data files. A regular file is locked
// before it is emptied, so that a refused open never destroys the content
// of a file another holder is using; an empty one is left as it is (emptying
// it would make the file system write it out on close), and a device cannot
// be emptied.
OsError Admit(int fd, Creation creation, const FileRules& rules) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return MapErrno(errno);
  if (S_ISDIR(st.st_mode) || IsPeerFile(st)) return OsError::kAccessDenied;
  if (!S_ISREG(st.st_mode)) return OsError::kNone;
  if (rules.lock != nullptr && !rules.lock(fd, st))
    return OsError::kSharingViolation;
  if (creation == Creation::kCreateAlways && st.st_size > 0 &&
      ::ftruncate(fd, 0) != 0)
    return MapErrno(errno);
  return OsError::kNone;
}

// The file was opened without waiting; its reads and writes wait again.
void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void Release(int fd, const FileRules& rules) {
  if (rules.unlock != nullptr) rules.unlock(fd);
  ::close(fd);
}

bool IsHostStream(Handle handle, const FileRules& rules) {
  return rules.hostStandardStreams && handle <= STDERR_FILENO;
}

}  // namespace

OpenResult Open(const char* name, Access access, Creation creation,
                const FileRules& rules) {
  const std::string path = NativePath(name);
  if (Denied(path, access) || NamesPeerFile(path))
    return {kNoHandle, OsError::kAccessDenied};
  int flags = AccessFlags(access) | rules.openFlags;
  if (creation == Creation::kCreateAlways) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0)
    return {kNoHandle, errno == ENOENT ? MissingCode(path) : MapErrno(errno)};
  const OsError error = Admit(fd, creation, rules);
  if (error != OsError::kNone) {
    Release(fd, rules);
    return {kNoHandle, error};
  }
  if (rules.openFlags & O_NONBLOCK) ClearNonBlocking(fd);
  return {fd, OsError::kNone};
}

void Close(Handle handle, const FileRules& rules) {
  if (handle > STDERR_FILENO) Release(static_cast<int>(handle), rules);
}

SizeResult FileSize(Handle handle, const FileRules& rules) {
  if (IsHostStream(handle, rules)) return {0, OsError::kInvalidFunction};
  struct stat st;
  if (::fstat(static_cast<int>(handle), &st) != 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(st.st_size), OsError::kNone};
}

SizeResult FilePosition(Handle handle, const FileRules& rules) {
  if (IsHostStream(handle, rules)) return {0, OsError::kInvalidFunction};
  const off_t pos = ::lseek(static_cast<int>(handle), 0, SEEK_CUR);
  if (pos < 0) return {0, MapErrno(errno)};
  return {static_cast<std::uint64_t>(pos), OsError::kNone};
}

IoResult ReadFile(Handle handle, void* buffer, std::size_t size) {
  ssize_t got;
  do got = ::read(static_cast<int>(handle), buffer, size);
  while (got < 0 && errno == EINTR);
  if (got >= 0) return {static_cast<std::size_t>(got), OsError::kNone};
  return {0, MapErrno(errno)};
}

IoResult WriteAll(Handle handle, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put =
        ::write(static_cast<int>(handle), data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return {done, put < 0 ? MapErrno(errno) : OsError::kNone};
    done += static_cast<std::size_t>(put);
  }
  return {done, OsError::kNone};
}

}  // namespace rt::detail::platform::posix

namespace rt::detail::platform {

OpenResult Open(const char* name, Access access, Creation creation) {
  return posix::Open(name, access, creation, posix::kPlatformFileRules);
}

void Close(Handle handle) { posix::Close(handle, posix::kPlatformFileRules); }

SizeResult FileSize(Handle handle) {
  return posix::FileSize(handle, posix::kPlatformFileRules);
}

SizeResult FilePosition(Handle handle) {
  return posix::FilePosition(handle, posix::kPlatformFileRules);
}

}  // namespace rt::detail::platform
