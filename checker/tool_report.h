// The checker's results for tools: JUnit XML, as CI test reporters read it,
// and JSON. Every byte a program wrote goes in losslessly and escaped, never
// raw (see ShowBytes in checker/bytes.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/exercise.h"
#include "checker/lang.h"
#include "checker/session.h"
#include "checker/submission.h"

namespace checker {

std::string JUnitReport(const Exercise& exercise, const Submission& submission,
                        const std::vector<CaseResult>& results, Lang lang);

std::string JsonReport(const Exercise& exercise, const Submission& submission,
                       const std::vector<CaseResult>& results, Lang lang);

// Writes a report file; false (with a message on standard error) when it
// cannot.
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace checker
