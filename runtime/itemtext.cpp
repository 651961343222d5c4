#include "runtime/itemtext.h"

namespace rt::detail {

ItemText IntegerText(std::int32_t value) {
  // The magnitude in unsigned arithmetic, so that -2147483648 has one too.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  ItemText text;
  if (value < 0) text.chars[text.length++] = '-';
  while (count > 0) text.chars[text.length++] = reversed[--count];
  return text;
}

}  // namespace rt::detail
