// Assign, Reset, Rewrite, Close, Eof, and Read/Write of typed files: the file
// statements the programs use, each followed by the I/O check.
#pragma once

#include <string_view>
#include <type_traits>

#include "runtime/io.h"
#include "runtime/system.h"
#include "runtime/textfile.h"
#include "runtime/typedfile.h"

namespace rt {

// Only the name is recorded, and unlike the other statements here no I/O check follows.
inline void Assign(Text& f, std::string_view name) {
  detail::AssignText(f, name);
}

[[gnu::always_inline]] inline void Reset(Text& f) {
  detail::OpenText(f, detail::FileMode::kInput);
  detail::IOCheck();
}

[[gnu::always_inline]] inline void Rewrite(Text& f) {
  detail::OpenText(f, detail::FileMode::kOutput);
  detail::IOCheck();
}

[[gnu::always_inline]] inline void Close(Text& f) {
  detail::CloseText(f);
  detail::IOCheck();
}

template <class T>
void Assign(File<T>& f, std::string_view name) {
  detail::AssignTyped(f, name);
}

template <class T>
[[gnu::always_inline]] inline void Reset(File<T>& f) {
  // sizeof(T) is the element size in bytes; false opens an existing file, where Rewrite passes
  // true to create or empty it.
  detail::OpenTyped(f, sizeof(T), false);
  detail::IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Rewrite(File<T>& f) {
  detail::OpenTyped(f, sizeof(T), true);
  detail::IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Close(File<T>& f) {
  detail::CloseTyped(f);
  detail::IOCheck();
}

template <class T>
[[gnu::always_inline]] inline bool Eof(File<T>& f) {
  // The result is taken before the check, so a failed check stops the program before the value is
  // used.
  const bool end = detail::EofTyped(f);
  detail::IOCheck();
  return end;
}

template <class T>
[[gnu::always_inline]] inline void Read(File<T>& f, T& element) {
  // The element goes through a pointer to its bytes, as in the raw images the tests write, so only
  // trivially copyable types are allowed.
  static_assert(std::is_trivially_copyable_v<T>);
  detail::ReadElement(f, &element);
  detail::IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Write(
    File<T>& f, const std::type_identity_t<T>& element) {
  static_assert(std::is_trivially_copyable_v<T>);
  detail::WriteElement(f, &element);
  detail::IOCheck();
}

}  // namespace rt
