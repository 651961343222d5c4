// Typed files: a sequence of fixed-size elements, each stored exactly as its
// bytes lie in memory (integers little-endian, reals as IEEE doubles), with
// nothing before, between or after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/platform/platform.h"
#include "runtime/textfile.h"

namespace rt {
namespace detail {

struct TypedFile {
  platform::Handle handle = platform::kNoHandle;
  FileMode mode = FileMode::kUnassigned;
  std::uint32_t elementSize = 0;
  FileName name{};
};

}  // namespace detail

// A file of elements of type T.
template <class T>
struct File : detail::TypedFile {};

namespace detail {

void AssignTyped(TypedFile& f, std::string_view name);
// Opens for reading and writing: Reset needs an existing file (2 otherwise),
// Rewrite creates or empties it. An empty name is standard output.
void OpenTyped(TypedFile& f, std::uint32_t elementSize, bool create);
void CloseTyped(TypedFile& f);
// True when the position is at or past the last whole element. False while
// an I/O error is pending; 103 when closed.
bool EofTyped(TypedFile& f);
// Reads one element: fewer bytes than its size (the end) gives 100, and the
// bytes read replace the first bytes of the variable.
void ReadElement(TypedFile& f, void* element);
// Writes one element; only an operating-system failure sets an error.
void WriteElement(TypedFile& f, const void* element);

}  // namespace detail
}  // namespace rt
