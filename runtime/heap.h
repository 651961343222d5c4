// Records on the heap: New allocates a zero-filled instance (run-time error
// 203 when the heap cannot supply it), Dispose releases it.
#pragma once

#include <new>

#include "runtime/platform.h"
#include "runtime/system.h"

namespace rt {

template <class T>
[[gnu::always_inline]] inline T* New() {
  void* memory = platform::AllocateZeroed(sizeof(T));
  if (memory == nullptr) [[unlikely]] HeapError();
  return new (memory) T();
}

template <class T>
void Dispose(T* p) {
  if (p == nullptr) return;
  p->~T();
  platform::Free(p);
}

}  // namespace rt
