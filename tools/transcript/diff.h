// Readable reports of differing bytes, in the case-file notation.
#pragma once

#include <string>
#include <string_view>

#include "tools/transcript/matcher.h"
#include "tools/transcript/notation.h"

namespace transcript {

// Shows the expected and the actual bytes around the first difference found
// by `match`, each with that place marked. Every line starts with `indent`.
std::string DescribeMismatch(const Pattern& expected, std::string_view actual,
                             const MatchResult& match,
                             const std::string& indent);

// Shows bytes in the notation (for standard error); at most `max_lines`.
std::string ShowBytes(std::string_view bytes, const std::string& indent,
                      std::size_t max_lines);

}  // namespace transcript
