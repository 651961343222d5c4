/*
 * Writes a real as RealText lays it out, and reads one by skipping blanks, taking a token and
 * parsing it; each does nothing when the file is not ready for it.
 */
#include "runtime/realitems.h"

#include "runtime/errors.h"
#include "runtime/real/numconv.h"
#include "runtime/system.h"
#include "runtime/textitems.h"

namespace rt::detail {

void WriteReal(Text& f, Extended value, int width, int decimals,
               RealKind kind) {
  if (ReadyToWrite(f))
    PutItem(f, RealText(value, width, decimals, kind), width);
}

Extended ReadReal(Text& f) {
  if (!ReadyToRead(f)) return 0;
  bool skipped;
  const int c = SkipBlanks(f, skipped);
  if (InOutRes != 0 || (c < 0 && skipped)) return 0;
  char token[kMaxToken];
  // End of input or Ctrl-Z parses an empty token instead of reading one.
  const std::size_t length = c < 0 || c == kCtrlZ ? 0 : ReadToken(f, token);
  const RealConversion r = ParseReal({token, length});
  if (r.overflow) RunError(kRealOverflow);
  if (r.errorPos != 0) InOutRes = kInvalidNumber;
  return r.value;
}

}  // namespace rt::detail
