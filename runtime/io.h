// Write, WriteLn, Read and ReadLn: the statements the programs use. Each item
// is handed to the text-file item operation of its kind and followed by the
// I/O check, so the first failure stops the program before anything else is
// written or read. The statements are inlined into the program, so a failed
// check is reported at an address in the program's own code.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "runtime/bstring.h"
#include "runtime/real.h"
#include "runtime/real/realfmt.h"
#include "runtime/realitems.h"
#include "runtime/system.h"
#include "runtime/textfile.h"
#include "runtime/textitems.h"

namespace rt {

// A 16-bit variable read without range checking: it keeps the low 16 bits
// of the value read (40000 becomes -25536).
struct NoRangeCheck {
  std::int16_t& variable;
};

namespace detail {

// An item written in a field.
template <class T>
struct Formatted {
  const T& value;
  int width;
  int decimals;
};

template <class T>
void WriteItem(Text& f, const T& v, int width, int decimals) {
  if constexpr (std::is_invocable_v<const T&>) {
    // An item given as a callable is computed only when its turn comes, so a
    // failing computation leaves the items before it in the buffer.
    WriteItem(f, v(), width, decimals);
  } else if constexpr (std::is_same_v<T, char>) {
    WriteChar(f, v, width);
  } else if constexpr (std::is_same_v<T, Extended>) {
    WriteReal(f, v, width, decimals, RealKind::kExtended);
  } else if constexpr (std::is_same_v<T, Real> || std::is_same_v<T, double>) {
    WriteReal(f, static_cast<Extended>(v), width, decimals, RealKind::kDouble);
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(!std::is_same_v<T, bool>, "booleans are not written");
    WriteInteger(f, static_cast<std::int32_t>(v), width);
  } else {
    WriteString(f, std::string_view(v), width);
  }
}

template <class T>
void WriteItem(Text& f, const T& v) {
  if constexpr (std::is_invocable_v<const T&>) {
    WriteItem(f, v());
  } else {
    // A real without a width takes its default (exponent) form.
    constexpr bool kReal = std::is_floating_point_v<T> ||
                           std::is_same_v<T, Real> ||
                           std::is_same_v<T, Extended>;
    WriteItem(f, v, kReal ? kUnset : 0, kUnset);
  }
}

template <class T>
void WriteItem(Text& f, const Formatted<T>& item) {
  WriteItem(f, item.value, item.width, item.decimals);
}

// A double item was computed with the processor's own double arithmetic (a
// Real's expressions are computed as Extended). Where that arithmetic cannot
// trap, the condition it met stops the program when the item is written, at
// the statement that writes it.
template <class T>
[[gnu::always_inline]] inline void CheckItem(const T& v) {
  if constexpr (std::is_same_v<T, double>) FloatValueCheck(v);
}

// Reading one variable; a 16-bit integer is range-checked when stored.
inline void ReadItem(Text& f, std::int32_t& v) { v = ReadInteger(f); }
inline void ReadItem(Text& f, char& v) { v = ReadChar(f); }
inline void ReadItem(Text& f, Extended& v) { v = ReadReal(f); }

[[gnu::always_inline]] inline void ReadItem(Text& f, std::int16_t& v) {
  const std::int32_t value = ReadInteger(f);
  IOCheck();
  v = RangeCheck<std::int16_t>(value);
}

inline void ReadItem(Text& f, NoRangeCheck v) {
  v.variable = static_cast<std::int16_t>(ReadInteger(f));
}

[[gnu::always_inline]] inline void ReadItem(Text& f, Real& v) {
  const Extended value = ReadReal(f);
  IOCheck();
  v = value;
}

// Reading a string: the rest of the current line, at most N characters.
template <std::size_t N>
void ReadItem(Text& f, String<N>& s) {
  s.SetLength(ReadString(f, s.Chars(), N));
}

}  // namespace detail

// An item written in a field: Field(x, 6) is x right-aligned in 6 columns;
// Field(r, 6, 1) is the real r with 1 decimal in 6 columns.
template <class T>
detail::Formatted<T> Field(const T& value, int width,
                           int decimals = detail::kUnset) {
  return {value, width, decimals};
}

template <class... Items>
[[gnu::always_inline]] inline void Write(Text& f, const Items&... items) {
  ((detail::CheckItem(items), detail::WriteItem(f, items), detail::IOCheck()),
   ...);
  detail::EndStatement(f);
  detail::IOCheck();
}

template <class... Items>
[[gnu::always_inline]] inline void Write(const Items&... items) {
  Write(Output, items...);
}

template <class... Items>
[[gnu::always_inline]] inline void WriteLn(Text& f, const Items&... items) {
  ((detail::CheckItem(items), detail::WriteItem(f, items), detail::IOCheck()),
   ...);
  detail::WriteLineEnd(f);
  detail::EndStatement(f);
  detail::IOCheck();
}

template <class... Items>
[[gnu::always_inline]] inline void WriteLn(const Items&... items) {
  WriteLn(Output, items...);
}

template <class... Vars>
[[gnu::always_inline]] inline void Read(Text& f, Vars&&... vars) {
  ((detail::ReadItem(f, vars), detail::IOCheck()), ...);
}

template <class... Vars>
[[gnu::always_inline]] inline void Read(Vars&&... vars) {
  Read(Input, vars...);
}

template <class... Vars>
[[gnu::always_inline]] inline void ReadLn(Text& f, Vars&&... vars) {
  ((detail::ReadItem(f, vars), detail::IOCheck()), ...);
  detail::ReadLineEnd(f);
  detail::IOCheck();
}

template <class... Vars>
[[gnu::always_inline]] inline void ReadLn(Vars&&... vars) {
  ReadLn(Input, vars...);
}

// The end test of a text file (of Input when none is named), followed by
// the I/O check.
[[gnu::always_inline]] inline bool Eof(Text& f = Input) {
  const bool end = detail::EofText(f);
  detail::IOCheck();
  return end;
}

}  // namespace rt
