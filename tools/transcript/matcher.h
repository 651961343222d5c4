// Matching actual bytes against an expected pattern.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/transcript/notation.h"

namespace transcript {

struct MatchResult {
  bool ok = true;
  // Where the first difference is: a byte offset in the actual bytes, and a
  // position in the pattern (counted as by Render: one per byte or address).
  std::size_t actual_pos = 0;
  std::size_t expected_pos = 0;
  std::string reason;  // what differs there, for the report
};

// Matches `actual` against `expected`. An address $<NAME> matches '$' and
// eight upper-case hex digits; every address of the same name must match
// the same digits.
struct MatchRules { bool loose_reports = false; };
MatchResult Match(const Pattern& expected, std::string_view actual, MatchRules rules = {});

}  // namespace transcript
