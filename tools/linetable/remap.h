// Carries a module's line ranges over to the same module after wasm-opt
// passes that leave every call and trapping instruction in place and in
// order, such as --coalesce-locals. Such passes lose the DWARF that Binaryen
// cannot update, so the ranges are read from the module before them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tools/linetable/table.h"

namespace linetable {

// The ranges for `to`: each call or trapping instruction of `to` takes the
// line of the matching instruction of `from`, which `ranges` describe (in
// module offsets); all other code has no line. Throws std::runtime_error
// when the two modules' functions or their instructions do not match.
std::vector<Range> RemapRanges(std::vector<Range> ranges,
                               std::span<const std::byte> from,
                               std::span<const std::byte> to);

}  // namespace linetable
