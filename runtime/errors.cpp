#include "runtime/errors.h"

namespace rt::detail {

std::uint16_t IOErrorCode(platform::OsError error) {
  using platform::OsError;
  switch (error) {
    case OsError::SharingViolation:
    case OsError::DirectoryNotEmpty:
    case OsError::AlreadyExists:
      return static_cast<std::uint16_t>(OsError::AccessDenied);
    default: break;
  }
  const auto code = static_cast<std::uint16_t>(error);
  const auto first = static_cast<std::uint16_t>(OsError::WriteProtected);
  const auto last = static_cast<std::uint16_t>(OsError::GeneralFailure);
  if (code >= first && code <= last) return kMappedOsErrors + (code - first);
  return code;
}

}  // namespace rt::detail
