// A run's actual outcome written in the case-file notation, to be pasted
// into a transcript as a case's expected sections.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/transcript/casefile.h"
#include "tools/transcript/check.h"
#include "tools/transcript/notation.h"

namespace transcript {

// The output as an expected pattern: the code addresses of run-time error
// reports become labels ($<A>, $<B>, ... in order of first appearance; the
// same address, the same label). Everything else is literal.
Pattern LabelReportAddresses(std::string_view output);

// The case's header line and its expected sections as the runs came out:
// one "--- stdout" when every mode wrote the same, else one per mode, then
// "--- exit" (of the first run) and "--- after" or "--- after-missing" for
// each file the case names. A run that could not be made, or that did not
// exit by itself, is written as a comment instead.
std::string RecordCase(const Case& c,
                       const std::vector<std::pair<Mode, Outcome>>& runs);

}  // namespace transcript
