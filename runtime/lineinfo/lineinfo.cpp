// Line information for run-time error backtraces, read from the program's
// own debugging information with libbacktrace. Linking this object into a
// program installs it; backtrace lines for addresses in the runtime keep
// their plain form.
#include <backtrace.h>
#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/report.h"

namespace rt::detail {
namespace {

struct Location {
  const char* file = nullptr;
  int line = 0;
};

void IgnoreError(void*, const char*, int) {}

// Called for each inlined level, innermost first; the last call is the
// routine the code address belongs to.
int RememberLine(void* data, std::uintptr_t, const char* file, int line,
                 const char*) {
  if (file != nullptr) *static_cast<Location*>(data) = {file, line};
  return 0;
}

void RememberSymbol(void* data, std::uintptr_t, const char* symbol,
                    std::uintptr_t, std::uintptr_t) {
  *static_cast<const char**>(data) = symbol;
}

void Append(ItemText& text, std::string_view s) {
  const std::size_t n = std::min(s.size(), sizeof text.chars - text.length);
  std::memcpy(text.chars + text.length, s.data(), n);
  text.length += n;
}

// The routine's plain name: demangled, without its parameter list. Code of a
// lambda counts as the routine that holds it.
void AppendRoutine(ItemText& text, const char* symbol) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string_view name = status == 0 ? demangled : symbol;
  name = name.substr(0, name.find('('));
  Append(text, name);
  std::free(demangled);
}

bool LineInfo(std::uintptr_t address, ItemText& text) {
  static backtrace_state* state =
      backtrace_create_state(nullptr, 0, IgnoreError, nullptr);
  if (state == nullptr) return false;
  // A return address belongs to the call before it.
  const std::uintptr_t pc = address - 1;
  Location at;
  const char* symbol = nullptr;
  backtrace_pcinfo(state, pc, RememberLine, IgnoreError, &at);
  backtrace_syminfo(state, pc, RememberSymbol, IgnoreError, &symbol);
  if (at.file == nullptr || symbol == nullptr) return false;
  // Paths are recorded relative to the project; some compilers put them
  // under the build directory, recorded as ".".
  std::string_view file = at.file;
  if (file.starts_with("./")) file.remove_prefix(2);
  if (file.starts_with("runtime/")) return false;
  Append(text, "  ");
  AppendRoutine(text, symbol);
  Append(text, ",  line ");
  Append(text, IntegerText(at.line).view());
  Append(text, " of ");
  Append(text, file);
  return true;
}

[[maybe_unused]] const bool installed = (SetLineInfo(LineInfo), true);

}  // namespace
}  // namespace rt::detail
