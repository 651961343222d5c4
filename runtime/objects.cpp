#include "runtime/objects.h"

#include <cstdint>

#include "runtime/errors.h"

namespace rt {

namespace {

// The program's descriptors, each linked to the one recorded before it. The
// head is constant-initialised, so it is ready before any descriptor is.
const TypeDescriptor* lastRecorded = nullptr;

}  // namespace

TypeDescriptor::TypeDescriptor(std::size_t size, const TypeDescriptor* ancestor)
    : size_(size), ancestor_(ancestor), next_(lastRecorded) {
  lastRecorded = this;
}

bool TypeDescriptor::IsKnown(const TypeDescriptor* identity) {
  // Compared by address only: an identity that is not one of these is never
  // followed.
  for (const TypeDescriptor* d = lastRecorded; d != nullptr; d = d->next_)
    if (d == identity) return true;
  return false;
}

void detail::CheckObject(const Object* instance) {
  if (instance != nullptr && TypeDescriptor::IsKnown(TypeOf(*instance))) return;
  RT_FAIL_AT_CALLER(detail::kObjectCheck);
}

}  // namespace rt
