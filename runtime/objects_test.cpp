/*
 * Tests object types: descriptors record size and ancestor and are recognised by address alone.
 * New and Construct set the named type's identity before the constructor runs. Static methods are
 * hidden per call site, while virtual ones are overridden for every call. The object check stops
 * the process with 210, and allocation failure stops it with 203. Death tests run each stopping
 * case in a child process and compare its exit code.
 */
#include "runtime/objects.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/heap.h"

namespace rt {
namespace {

using namespace detail;

// A type and its descendant: NAME is static and hidden by the descendant,
// KIND is virtual and overridden; REPORT, a method of the ancestor, calls
// both.
struct BASE : Object {
  static const TypeDescriptor TYPE;
  std::int16_t N;
  // Filled in by INIT so the tests can see what the constructor found: the identity already set,
  // and whether N was still zero from the zero-filled allocation.
  const TypeDescriptor* SEEN_BY_INIT;
  bool WAS_ZERO;

  void INIT(std::int16_t N0) {
    SEEN_BY_INIT = TypeOf(*this);
    WAS_ZERO = N == 0;
    N = N0;
  }
  void DONE() { ++doneCalls; }
  std::string NAME() { return "BASE"; }
  virtual std::string KIND() { return "BASE"; }
  // NAME is bound statically and so always gives "BASE" here. KIND goes through the virtual table
  // after the object check, so DERIVED's override wins and an instance without identity stops with
  // 210.
  std::string REPORT() { return NAME() + "/" + Checked(this)->KIND(); }

  static inline int doneCalls = 0;
};

struct DERIVED : BASE {
  static const TypeDescriptor TYPE;
  std::string NAME() { return "DERIVED"; }
  std::string KIND() override { return "DERIVED"; }
};

// A type whose constructor and destructor must not run in the tests that
// use it: either ends the process with 77.
struct GUARDED : Object {
  static const TypeDescriptor TYPE;
  // Exit code 77 differs from 203 and 210, so a death test that wrongly reaches the constructor or
  // destructor fails on its exit code.
  void INIT() { std::_Exit(77); }
  void DONE() { std::_Exit(77); }
};

// Too big for a heap limited to 256 MiB.
struct HUGE : Object {
  static const TypeDescriptor TYPE;
  char BYTES[1 << 30];
  void INIT() { std::_Exit(77); }
};

const TypeDescriptor BASE::TYPE = TypeDescriptor::Of<BASE>();
const TypeDescriptor DERIVED::TYPE = TypeDescriptor::Of<DERIVED, BASE>();
const TypeDescriptor GUARDED::TYPE = TypeDescriptor::Of<GUARDED>();
const TypeDescriptor HUGE::TYPE = TypeDescriptor::Of<HUGE>();

// A global is zero-initialised, so its identity stays null and N stays 0; the 210 death test calls
// REPORT on it.
BASE NEVER_CONSTRUCTED;
BASE CONSTRUCTED_IN_PLACE;

TEST(TypeDescriptor, RecordsSizeAndAncestorAndIsKnownByAddress) {
  EXPECT_EQ(BASE::TYPE.Size(), sizeof(BASE));
  EXPECT_EQ(BASE::TYPE.Ancestor(), nullptr);
  EXPECT_EQ(DERIVED::TYPE.Size(), sizeof(DERIVED));
  EXPECT_EQ(DERIVED::TYPE.Ancestor(), &BASE::TYPE);
  EXPECT_TRUE(TypeDescriptor::IsKnown(&BASE::TYPE));
  EXPECT_TRUE(TypeDescriptor::IsKnown(&DERIVED::TYPE));
  EXPECT_FALSE(TypeDescriptor::IsKnown(nullptr));
  // IsKnown compares addresses only, so memory that merely has a descriptor's size is refused.
  const std::uintptr_t elsewhere[4] = {};
  EXPECT_FALSE(TypeDescriptor::IsKnown(
      reinterpret_cast<const TypeDescriptor*>(elsewhere)));
}

TEST(Objects, AGlobalInstanceStartsWithoutIdentity) {
  EXPECT_EQ(TypeOf(NEVER_CONSTRUCTED), nullptr);
  EXPECT_EQ(NEVER_CONSTRUCTED.N, 0);
}

TEST(Objects, NewSetsTheIdentityOfTheNamedTypeBeforeTheConstructorRuns) {
  // DERIVED inherits INIT; the identity is still DERIVED's.
  DERIVED* p = New<DERIVED>(&DERIVED::INIT, 7);
  EXPECT_EQ(TypeOf(*p), &DERIVED::TYPE);
  EXPECT_EQ(p->SEEN_BY_INIT, &DERIVED::TYPE);
  EXPECT_TRUE(p->WAS_ZERO);
  EXPECT_EQ(p->N, 7);
  // doneCalls is shared by all tests, so this checks the change across Dispose rather than a fixed
  // count.
  const int before = BASE::doneCalls;
  Dispose(p, &DERIVED::DONE);
  EXPECT_EQ(BASE::doneCalls, before + 1);
}

TEST(Objects, ConstructInPlaceSetsTheIdentity) {
  Construct(CONSTRUCTED_IN_PLACE, &BASE::INIT, 5);
  EXPECT_EQ(TypeOf(CONSTRUCTED_IN_PLACE), &BASE::TYPE);
  EXPECT_EQ(CONSTRUCTED_IN_PLACE.N, 5);
  EXPECT_EQ(CONSTRUCTED_IN_PLACE.REPORT(), "BASE/BASE");
}

TEST(Objects, StaticMethodsHideVirtualMethodsOverride) {
  DERIVED* derived = New<DERIVED>(&DERIVED::INIT, 1);
  BASE* asBase = derived;
  BASE* base = New<BASE>(&BASE::INIT, 1);
  struct Call {
    const char* what;
    std::string got;
    const char* expected;
  };
  const Call calls[] = {
      {"static, through the descendant", derived->NAME(), "DERIVED"},
      {"static, through the ancestor", asBase->NAME(), "BASE"},
      {"virtual, through the descendant", Checked(derived)->KIND(), "DERIVED"},
      {"virtual, through the ancestor", Checked(asBase)->KIND(), "DERIVED"},
      {"inside the ancestor's method", derived->REPORT(), "BASE/DERIVED"},
      {"inside it, on an ancestor", base->REPORT(), "BASE/BASE"},
  };
  for (const Call& c : calls) EXPECT_EQ(c.got, c.expected) << c.what;
  // The BASE part starts the DERIVED instance, so freeing through the ancestor pointer frees the
  // whole block.
  Dispose(asBase, &BASE::DONE);
  Dispose(base, &BASE::DONE);
}

TEST(ObjectsDeathTest, AVirtualCallWithoutConstructorStopsWith210) {
  EXPECT_EXIT(NEVER_CONSTRUCTED.REPORT(), ::testing::ExitedWithCode(210), "");
}

TEST(ObjectsDeathTest, DestructAndFreeTestsBeforeTheDestructorRuns) {
  // Through nil, an instance without identity, one with a bogus identity.
  EXPECT_EXIT(Dispose(static_cast<GUARDED*>(nullptr), &GUARDED::DONE),
              ::testing::ExitedWithCode(210), "");
  EXPECT_EXIT(Dispose(New<GUARDED>(), &GUARDED::DONE),
              ::testing::ExitedWithCode(210), "");
  // The identity points at memory no descriptor occupies, so the object check must stop the
  // process before GUARDED::DONE could exit with 77.
  EXPECT_EXIT(
      {
        GUARDED* p = New<GUARDED>();
        static const std::uintptr_t bogus[4] = {};
        detail::IdentityAccess::Set(
            *p, reinterpret_cast<const TypeDescriptor*>(bogus));
        Dispose(p, &GUARDED::DONE);
      },
      ::testing::ExitedWithCode(210), "");
}

// The heap is limited the POSIX way; Windows has no such per-process limit.
#ifndef _WIN32
TEST(ObjectsDeathTest, AllocationFailureStopsWith203BeforeTheConstructor) {
  // 256 << 20 is 268,435,456 bytes, a quarter of HUGE's 2^30-byte array, so the zero-filled
  // allocation fails and the run ends with 203 before INIT.
  EXPECT_EXIT(
      {
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 256 << 20;
        setrlimit(RLIMIT_DATA, &limit);
        New<HUGE>(&HUGE::INIT);
      },
      ::testing::ExitedWithCode(203), "");
}
#endif

}  // namespace
}  // namespace rt
