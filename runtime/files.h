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

inline void Assign(Text& f, std::string_view name) { AssignText(f, name); }

[[gnu::always_inline]] inline void Reset(Text& f) {
  OpenText(f, FileMode::Input);
  IOCheck();
}

[[gnu::always_inline]] inline void Rewrite(Text& f) {
  OpenText(f, FileMode::Output);
  IOCheck();
}

[[gnu::always_inline]] inline void Close(Text& f) {
  CloseText(f);
  IOCheck();
}

template <class T>
void Assign(File<T>& f, std::string_view name) {
  AssignTyped(f, name);
}

template <class T>
[[gnu::always_inline]] inline void Reset(File<T>& f) {
  OpenTyped(f, sizeof(T), false);
  IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Rewrite(File<T>& f) {
  OpenTyped(f, sizeof(T), true);
  IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Close(File<T>& f) {
  CloseTyped(f);
  IOCheck();
}

template <class T>
[[gnu::always_inline]] inline bool Eof(File<T>& f) {
  const bool end = EofTyped(f);
  IOCheck();
  return end;
}

template <class T>
[[gnu::always_inline]] inline void Read(File<T>& f, T& element) {
  static_assert(std::is_trivially_copyable_v<T>);
  ReadElement(f, &element);
  IOCheck();
}

template <class T>
[[gnu::always_inline]] inline void Write(File<T>& f,
                                         const std::type_identity_t<T>& element) {
  static_assert(std::is_trivially_copyable_v<T>);
  WriteElement(f, &element);
  IOCheck();
}

}  // namespace rt
