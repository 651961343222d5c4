// Object types: records with methods that take their instance implicitly.
//
// A plain object type (no constructor, destructor or virtual method) is a
// plain struct with member functions; its instance is its fields alone.
//
// An object type with a constructor, a destructor or a virtual method
// derives from rt::Object, directly or through its ancestor. That base is
// the instance's type identity: a pointer to the descriptor of its type,
// null (zero) until a constructor has run, so a global instance starts
// without one. Each such type declares its descriptor
//     static const rt::TypeDescriptor TYPE;
// and defines it with one line naming the type and its ancestor:
//     const TypeDescriptor ADAT::TYPE = TypeDescriptor::Of<ADAT>();
//     const TypeDescriptor BADAT::TYPE = TypeDescriptor::Of<BADAT, ADAT>();
//
// Methods are member functions. A static method is an ordinary one: a
// method of the same name in a descendant hides it only for calls made
// through the descendant type. A virtual method is a C++ virtual function
// (the compiler's table holds the slots): an override in a descendant
// replaces it for every call, also for calls made inside the ancestor's own
// methods. Every virtual call goes through the object check:
//     Checked(this)->SZAMOL();
// which stops the program with run-time error 210 when the instance has no
// valid type identity, instead of making the call.
//
// Constructors and destructors are ordinary methods (INIT, DONE) run by the
// forms below, which set and test the identity around them:
//     PW = New<ADAT>(&ADAT::INIT, 1, 2);   allocate and construct
//     Dispose(PW, &ADAT::DONE);            destruct and free
//     Construct(W, &ADAT::INIT, 1, 2);     construct an instance in place
#pragma once

#include <cstddef>
#include <type_traits>

#include "runtime/heap.h"
#include "runtime/system.h"

namespace rt {

class Object;

// The descriptor of an object type with a type identity: its instance size
// and its ancestor's descriptor. Every descriptor of the program is known to
// the runtime, so an identity can be told valid without following it.
class TypeDescriptor {
 public:
  // The descriptor of T, whose ancestor is Ancestor (Object for a type
  // without one). Defines the type's TYPE member, once per type.
  template <class T, class Ancestor = Object>
  static TypeDescriptor Of() {
    static_assert(std::is_base_of_v<Object, T>,
                  "only a type derived from rt::Object has a type identity");
    static_assert(
        std::is_base_of_v<Ancestor, T> && !std::is_same_v<T, Ancestor>,
        "the ancestor must be a base of the type");
    static_assert(std::is_trivially_destructible_v<T>,
                  "instances are freed without a C++ destructor");
    if constexpr (std::is_same_v<Ancestor, Object>) {
      return TypeDescriptor(sizeof(T), nullptr);
    } else {
      // The instance then starts with its ancestor's part, so a pointer of
      // the ancestor's type frees the whole instance.
      static_assert(std::is_polymorphic_v<T> == std::is_polymorphic_v<Ancestor>,
                    "virtual methods start in the type without an ancestor");
      return TypeDescriptor(sizeof(T), &Ancestor::TYPE);
    }
  }

  TypeDescriptor(const TypeDescriptor&) = delete;
  TypeDescriptor& operator=(const TypeDescriptor&) = delete;

  std::size_t Size() const { return size_; }
  const TypeDescriptor* Ancestor() const { return ancestor_; }

  // True when `identity` is the descriptor of one of the program's types.
  static bool IsKnown(const TypeDescriptor* identity);

 private:
  // Records the descriptor among the program's descriptors.
  TypeDescriptor(std::size_t size, const TypeDescriptor* ancestor);

  std::size_t size_;
  const TypeDescriptor* ancestor_;
  const TypeDescriptor* next_;  // the descriptor recorded before this one
};

namespace detail {
struct IdentityAccess;
}

// The base of every object type with a type identity.
class Object {
 private:
  friend struct detail::IdentityAccess;
  const TypeDescriptor* typeIdentity_ = nullptr;
};

namespace detail {
// Only the forms below set or clear an identity.
struct IdentityAccess {
  static const TypeDescriptor* Get(const Object& instance) {
    return instance.typeIdentity_;
  }
  static void Set(Object& instance, const TypeDescriptor* identity) {
    instance.typeIdentity_ = identity;
  }
};
}  // namespace detail

namespace detail {

// The type identity of an instance: its type's descriptor, or null when no
// constructor has run on it.
inline const TypeDescriptor* TypeOf(const Object& instance) {
  return IdentityAccess::Get(instance);
}

// The object check: stops the program with run-time error 210, detected at
// the caller, when `instance` is nil or has no valid type identity.
[[gnu::noinline]] void CheckObject(const Object* instance);

}  // namespace detail

// The instance, after the object check; for virtual calls.
template <class T>
[[gnu::always_inline]] inline T* Checked(T* instance) {
  detail::CheckObject(instance);
  return instance;
}

// Constructs an instance in place: sets its type identity to T's
// descriptor, then runs the constructor.
template <class T, class C, class... P>
requires std::is_base_of_v<C, T>
void Construct(T& instance, void (C::*constructor)(P...),
               std::type_identity_t<P>... args) {
  detail::IdentityAccess::Set(instance, &T::TYPE);
  (instance.*constructor)(args...);
}

// The allocate-and-construct form: a zero-filled instance of T on the heap
// (run-time error 203 when the heap cannot supply it), its type identity
// set, its constructor run.
template <class T, class C, class... P>
requires std::is_base_of_v<C, T>
[[gnu::always_inline]] inline T* New(void (C::*constructor)(P...),
                                     std::type_identity_t<P>... args) {
  T* instance = detail::NewZeroed<T>();
  detail::IdentityAccess::Set(*instance, &T::TYPE);
  (instance->*constructor)(args...);
  return instance;
}

// The destruct-and-free form: the object check first (210 for nil or an
// invalid identity, before anything runs), then the destructor; the
// identity is cleared before the memory is freed.
template <class T, class C>
requires std::is_base_of_v<C, T>
[[gnu::always_inline]] inline void Dispose(T* instance,
                                           void (C::*destructor)()) {
  detail::CheckObject(instance);
  (instance->*destructor)();
  detail::IdentityAccess::Set(*instance, nullptr);
  detail::Free(instance);
}

}  // namespace rt
