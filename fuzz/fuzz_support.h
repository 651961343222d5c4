// Helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/real/extended.h"
#include "tools/common/escape.h"

namespace fuzz {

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
