/*
 * Turns an operating-system error into the pending I/O error code.
 */
#include "runtime/errors.h"

namespace rt::detail {

std::uint16_t IOErrorCode(platform::OsError error) {
  using platform::OsError;
  switch (error) {
    case OsError::kSharingViolation:
    case OsError::kDirectoryNotEmpty:
    case OsError::kAlreadyExists:
      return static_cast<std::uint16_t>(OsError::kAccessDenied);
    default: break;
  }
  const auto code = static_cast<std::uint16_t>(error);
  const auto first = static_cast<std::uint16_t>(OsError::kWriteProtected);
  const auto last = static_cast<std::uint16_t>(OsError::kGeneralFailure);
  // The range write-protected to general failure moves to 150 onward in the same order, so 21, the
  // third, becomes 152.
  if (code >= first && code <= last) return kMappedOsErrors + (code - first);
  return code;
}

}  // namespace rt::detail
