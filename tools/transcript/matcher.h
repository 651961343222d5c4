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

// How strictly a run-time error report is compared.
struct MatchRules {
  // Off: a report is bytes and addresses like any other output. On: of a
  // report only its error number and its shape are compared, so that the
  // report of a program built elsewhere matches. The shape is
  //   "Runtime error N at $XXXXXXXX" CR LF
  //   any number of caller lines "  $XXXXXXXX" + any text + CR LF
  //   an empty line (CR LF)
  // with eight upper-case hex digits in each address. The addresses, the
  // number of caller lines and their text after the address may differ, and
  // the addresses of a report bind no $<NAME>. In the pattern a report is the
  // same text with $<NAME> for each address; text may precede it on its line.
  bool loose_reports = false;
};

// Matches `actual` against `expected`. An address $<NAME> matches '$' and
// eight upper-case hex digits; every address of the same name must match
// the same digits.
MatchResult Match(const Pattern& expected, std::string_view actual,
                  MatchRules rules = {});

}  // namespace transcript
