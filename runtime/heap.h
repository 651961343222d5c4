// Records on the heap: New allocates a zero-filled instance (run-time error
// 203 when the heap cannot supply it), Dispose releases it.
#pragma once

#include <cstddef>
#include <new>

#include "runtime/system.h"

namespace rt {
namespace detail {

// A zero-filled block of `size` bytes, or nullptr when the heap cannot
// supply it.
void* AllocateZeroed(std::size_t size);
// Releases a block from AllocateZeroed.
void Free(void* block);

// A zero-filled, value-initialised T on the heap. Inlined, so that the heap
// error is reported at an address in the program that asked for it.
template <class T>
[[gnu::always_inline]] inline T* NewZeroed() {
  void* memory = AllocateZeroed(sizeof(T));
  if (memory == nullptr) [[unlikely]]
    HeapError();
  return new (memory) T();
}

}  // namespace detail

template <class T>
[[gnu::always_inline]] inline T* New() {
  return detail::NewZeroed<T>();
}

template <class T>
void Dispose(T* p) {
  if (p == nullptr) return;
  p->~T();
  detail::Free(p);
}

}  // namespace rt
