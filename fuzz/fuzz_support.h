// Helpers shared by the fuzz targets.
#pragma once

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/common/escape.h"

namespace fuzz {

// While alive, invalid operations, division by zero and overflow trap, as
// they do in every program. Only the code under test runs inside it: the
// checks around it and the fuzzing engine itself compute freely.
class FloatTraps {
 public:
  FloatTraps() {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTraps);
  }
  ~FloatTraps() {
    fedisableexcept(kTraps);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  FloatTraps(const FloatTraps&) = delete;
  FloatTraps& operator=(const FloatTraps&) = delete;

 private:
  static constexpr int kTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
};

// Stops the run with a message naming the broken property and the text
// involved; the engine then saves the input that caused it.
[[noreturn]] inline void Fail(const char* property, std::string_view text) {
  std::fprintf(stderr, "property broken: %s\ntext: [%s]\n", property,
               tools::Escaped(text).c_str());
  std::abort();
}

inline void Require(bool holds, const char* property, std::string_view text) {
  if (!holds) Fail(property, text);
}

}  // namespace fuzz
