// Output, files and input made readable for a person: code page 852 bytes
// shown as UTF-8 text with the invisible bytes marked, and the lines around
// the first difference between expected and actual bytes.
//
// The marks (none of them is a character of code page 852, so a mark never
// stands for text the program wrote):
//   ␍ CR   ␊ LF   ␉ TAB
//   ␀ … ␟  the other control bytes 0x00..0x1F (their control pictures),
//   ␡      DEL (0x7F)
//   ·      a blank at the end of a line: before CR, LF or the end of the bytes
//   ⍽      the no-break space (0xFF)
//   ‧      the soft hyphen (0xF0)
// Every other byte shows as its code page 852 character, so bytes in another
// encoding show too (as the characters code page 852 makes of them). In
// expected output an address shows as written in the case: $<NAME>.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checker/lang.h"
#include "tools/transcript/matcher.h"
#include "tools/transcript/notation.h"

namespace checker {

struct VisibleLine {
  std::size_t number = 0;  // counted from 1
  std::string text;        // UTF-8, with the marks
  // The line of the first difference, and the characters of `text` before
  // the differing place.
  bool differs = false;
  std::size_t column = 0;
  // The place lies after the last line end: the line stands for the end of
  // the bytes and has no text.
  bool past_end = false;
};

// The lines of one side around the first difference: up to three before the
// differing line and three after it.
struct Excerpt {
  std::vector<VisibleLine> lines;
};

struct Difference {
  Excerpt expected;
  Excerpt actual;
};

// The lines around the first difference `match` found between `expected`
// and `actual` (a failed Match of the two).
Difference ShowDifference(const transcript::Pattern& expected,
                          std::string_view actual,
                          const transcript::MatchResult& match);

// Standard input as a listing: its lines (ended by LF, which is not marked),
// with the other invisible bytes marked.
std::vector<VisibleLine> ShowInput(std::string_view input);

// The difference as text: a heading per side ("Expected:"/"Actual:" in the
// language), numbered lines, the differing one flagged with '>' and followed
// by a caret under the differing place. Every line starts with `indent`.
std::string FormatDifference(const Difference& difference, Lang lang,
                             std::string_view indent);

// Numbered lines, each starting with `indent`.
std::string FormatListing(const std::vector<VisibleLine>& lines,
                          std::string_view indent);

}  // namespace checker
