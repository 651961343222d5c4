/*
 * Passes the runtime's heap requests on to the platform's zero-filled allocation and release.
 */
#include "runtime/heap.h"

#include "runtime/platform/platform.h"

namespace rt::detail {

void* AllocateZeroed(std::size_t size) {
  return platform::AllocateZeroed(size);
}

void Free(void* block) { platform::Free(block); }

}  // namespace rt::detail
