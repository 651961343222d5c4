// Numbers in a line of program output: splitting a line into text and
// numbers, and telling how two renderings of a number differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace checker {

// A piece of a line: text, or a number with the blanks that pad it to its
// field width. A number is an optional sign, digits, optionally '.' and
// digits, and optionally 'E' or 'e', an optional sign and digits; it does not
// start right after a letter, a digit or '.' (so "x2" is text).
struct LineToken {
  bool number = false;
  std::string_view text;  // the number without its padding, or the text
  std::size_t width = 0;  // of a number: its padding and text together
};

std::vector<LineToken> TokenizeLine(std::string_view line);

// How an actual number differs from the expected one of the same value.
enum class NumberDifference {
  kWidth,      // padded to another field width
  kDecimals,   // another count of digits after the point
  kForm,       // exponent form against fixed, or another exponent length
  kPrecision,  // the same layout, the last digits differ (less precision)
};

// The first pair of differing numbers of two lines whose text apart from
// the numbers is the same, when they differ only in the way of
// NumberDifference: the same value rounded to the coarser of the two
// layouts, or the same layout with a relative difference of at most 1e-13.
struct NumberMismatch {
  NumberDifference difference;
  std::string expected;  // the numbers, without padding
  std::string actual;
  std::size_t expected_width = 0;
  std::size_t actual_width = 0;
};

std::optional<NumberMismatch> CompareNumbers(std::string_view expected_line,
                                             std::string_view actual_line);

}  // namespace checker
