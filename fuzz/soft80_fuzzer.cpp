// The software 80-bit real unit against the x87 unit: any operation on any
// two encodings must give the same bits and the same conditions.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "runtime/real/soft80_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // One byte for the operation, ten for each operand.
  if (size < 21) return 0;
  const auto operations = rt::soft::check::Operations();
  const auto& op = operations[data[0] % operations.size()];
  rt::soft::Bits a, b;
  std::memcpy(&a.significand, data + 1, 8);
  std::memcpy(&a.signExponent, data + 9, 2);
  std::memcpy(&b.significand, data + 11, 8);
  std::memcpy(&b.signExponent, data + 19, 2);
  const std::string difference = rt::soft::check::Disagreement(op, a, b);
  if (!difference.empty()) fuzz::Fail("both real units agree", difference);
  return 0;
}
