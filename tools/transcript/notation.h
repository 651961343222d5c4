// The body notation of transcript case files: turning body lines into the
// bytes (or byte patterns) they stand for, and showing bytes in the same
// notation again for failure reports.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// A piece of expected output: literal bytes, or a named code address
// ($<NAME>) that matches '$' and eight upper-case hex digits.
struct Segment {
  enum class Kind { kBytes, kAddress };
  Kind kind = Kind::kBytes;
  std::string text;  // the bytes, or the address name

  friend bool operator==(const Segment&, const Segment&) = default;
};
using Pattern = std::vector<Segment>;

// What a body describes; decides the line end and whether $<NAME> is special.
enum class BodyKind {
  kInput,   // standard input: a line end is LF
  kFile,    // a file's content: a line end is CR LF
  kOutput,  // expected standard output: CR LF, and $<NAME> addresses
};

// A body line that cannot be read; the message names the offending text.
class NotationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends what one body line (without its line end) stands for to `out`,
// including the line end unless the line ends in a lone backslash. A line
// that starts with "\\*N " stands for the rest of it repeated N times.
void AppendBodyLine(std::string_view line, BodyKind kind, Pattern& out);

// The pattern that output body lines stand for, each line as
// AppendBodyLine reads it.
Pattern ParseOutputBody(const std::vector<std::string>& lines);

// The bytes of a pattern that has no addresses.
std::string PatternBytes(const Pattern& pattern);

// A pattern holding just `bytes`.
Pattern LiteralPattern(std::string_view bytes);

// Bytes shown as body lines: CR LF ends a line, other control bytes and
// invisible characters are escapes, code page 852 letters are shown as
// themselves. Parsing the lines as an output body gives back the same bytes.
struct Rendering {
  std::vector<std::string> lines;
  // Where the marked position (see Render) is: 0-based line, and column
  // counted in characters. mark_line is npos when nothing was marked.
  std::size_t mark_line = std::string::npos;
  std::size_t mark_column = 0;
};

// Renders `pattern`. `mark` counts positions in the pattern, one for each
// byte and one for each address; that position's place is recorded.
Rendering Render(const Pattern& pattern, std::size_t mark = std::string::npos);

}  // namespace transcript
