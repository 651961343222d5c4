// A case file's cases as JSON, for the course page: it shows each case and
// runs it in the browser, where the same matcher, compiled to WebAssembly,
// compares what came out.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "tools/transcript/casefile.h"

namespace transcript {

// One object per case:
//   id, name, titleHu, tied (the reason; "" when not tied),
//   notPossible [{condition, reason}], modes ["pipe", "tty"], heapLimit,
//   input, files [{name, text, mode}]    the input and the files made before
//                                        the run, as UTF-8 text that stands
//                                        for code page 852 bytes one for one,
//                                        and the permission bits (or null)
//   output {pipe: [line], tty: [line]}   the expected output of each mode
//   exitCode,
//   after [{name, lines: [line]}], afterMissing [name]
// Expected bytes are output body lines in the case-file notation (Render),
// which the matcher reads back (ParseOutputBody) to compare.
nlohmann::json ExportCases(const std::vector<Case>& cases);

}  // namespace transcript
