// Whether this build carries AddressSanitizer. Its programs reserve far
// more address space than any limit allows and take their heap where a
// data-size limit does not reach, so the tools leave such limits off there.
#pragma once

namespace tools {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace tools
