// Reads the code ranges of an executable and the source line of each from
// its debugging information.
#pragma once

#include <string>
#include <vector>

#include "tools/linetable/table.h"

namespace linetable {

// Every stretch of the executable's code that its line information covers:
// the routine is the plain name of the function symbol holding the code
// (demangled, without parameters), the line and file those of the outermost
// routine (for inlined code, the line of the call). Ranges whose file lies
// in the runtime, or that no function symbol holds, have no file. Throws
// std::runtime_error when the file cannot be read. A program built
// without debugging information has no ranges.
std::vector<Range> ReadRanges(const std::string& path);

// The plain name of a routine from its symbol: demangled, without its
// parameter list. Code of a lambda counts as the routine that holds it.
std::string RoutineName(const char* symbol);

// A source path as reports show it: relative to the project, without a
// leading "./".
std::string ReportedPath(std::string path);

}  // namespace linetable
