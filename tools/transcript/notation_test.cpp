/*
 * Tests the body notation in both directions. Table rows give a body line and kind with the bytes
 * it must stand for, malformed lines with a piece of the NotationError message, and byte strings
 * with the lines Render must produce. A round-trip test renders every byte value and tricky mixes,
 * then reads the lines back through Reparse. A last test checks where Render places a marked token
 * position.
 */
#include "tools/transcript/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transcript {
namespace {

using namespace std::string_literals;

// Returns only the bytes, because PatternBytes drops addresses, so this helper suits lines without
// $<NAME>.
std::string Bytes(std::string_view line, BodyKind kind = BodyKind::kOutput) {
  Pattern p;
  AppendBodyLine(line, kind, p);
  return PatternBytes(p);
}

// Parses rendered lines back as an expected-output body.
std::string Reparse(const std::vector<std::string>& lines) {
  // Trailing empty lines are dropped by the case-file parser; a rendering
  // must not rely on them.
  EXPECT_TRUE(lines.empty() || !lines.back().empty());
  Pattern p;
  for (const std::string& line : lines)
    AppendBodyLine(line, BodyKind::kOutput, p);
  return PatternBytes(p);
}

struct LineCase {
  std::string line;
  BodyKind kind;
  std::string bytes;
};

TEST(BodyLine, TurnsNotationIntoBytes) {
  // An escaped backslash followed by a lone one gives one backslash and no line end. A repeated
  // line ending in a lone backslash gives its text twice with no line ends. $<A> stays literal in
  // file and input bodies.
  const LineCase cases[] = {
      {"Hello", BodyKind::kOutput, "Hello\r\n"},
      {"Hello", BodyKind::kInput, "Hello\n"},
      {"Hello", BodyKind::kFile, "Hello\r\n"},
      {"", BodyKind::kOutput, "\r\n"},
      {"\\e", BodyKind::kOutput, "\r\n"},
      {"prompt: \\", BodyKind::kOutput, "prompt: "},
      {"\\", BodyKind::kInput, ""},
      {"a\\\\", BodyKind::kOutput, "a\\\r\n"},  // escaped, not a joiner
      {"a\\\\\\", BodyKind::kOutput, "a\\"},
      {"\\r\\n\\t\\s\\e.", BodyKind::kOutput, "\r\n\t .\r\n"},
      {"a\tb", BodyKind::kOutput, "a\tb\r\n"},
      {"\\x41\\xff\\xA0", BodyKind::kOutput, "A\xff\xa0\r\n"},
      {"\\x04", BodyKind::kInput, "\x04\n"},
      {"ő Ő á ű ─ █", BodyKind::kOutput, "\x8b \x8a \xa0 \xfb \xc4 \xdb\r\n"},
      {"cost: $5", BodyKind::kOutput, "cost: $5\r\n"},
      {"\\x24<A>", BodyKind::kOutput, "$<A>\r\n"},
      {"$<A>", BodyKind::kFile, "$<A>\r\n"},
      {"$<A>", BodyKind::kInput, "$<A>\n"},
      {"\\*3 ab", BodyKind::kOutput, "ab\r\nab\r\nab\r\n"},
      {"\\*2 x\\", BodyKind::kInput, "xx"},
      {"\\*0 gone", BodyKind::kFile, ""},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(Bytes(c.line, c.kind), c.bytes) << "line: " << c.line;
}

TEST(BodyLine, ReadsAddressPlaceholdersInOutput) {
  Pattern p;
  AppendBodyLine("Runtime error 207 at $<A>", BodyKind::kOutput, p);
  AppendBodyLine("  $<A>$<b_2>\\", BodyKind::kOutput, p);
  const Pattern expected = {
      {Segment::Kind::kBytes, "Runtime error 207 at "},
      {Segment::Kind::kAddress, "A"},
      {Segment::Kind::kBytes, "\r\n  "},
      {Segment::Kind::kAddress, "A"},
      {Segment::Kind::kAddress, "b_2"},
  };
  EXPECT_EQ(p, expected);
}

struct BadLine {
  std::string line;
  std::string message_part;
};

TEST(BodyLine, RejectsMalformedLines) {
  // "\*3" has no blank, so its count is read as empty and rejected just like "\*x".
  const BadLine cases[] = {
      {"trailing ", "raw space or tab"},
      {"trailing\t", "raw space or tab"},
      {"a\\qb", "unknown escape '\\q'"},
      {"a\\őb", "unknown escape '\\ő'"},
      {"\\x4", "two hex digits"},
      {"\\xg0", "two hex digits"},
      {"price 5 €", "U+20AC"},
      {"at $<A", "malformed address"},
      {"at $<>", "malformed address"},
      {"at $<a b>", "malformed address"},
      {"dos line\r", "carriage return"},
      {"bell\x07", "\\x07"},
      {"del\x7f", "\\x7F"},
      {"bad \xc3(", "malformed UTF-8"},
      {"\\*x a", "count and a blank"},
      {"\\*3", "count and a blank"},
  };
  for (const BadLine& c : cases) {
    Pattern p;
    try {
      AppendBodyLine(c.line, BodyKind::kOutput, p);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const NotationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << "line: " << c.line << "\nmessage: " << e.what();
    }
  }
}

TEST(Render, ShowsBytesInTheNotation) {
  // A blank line in the middle stays empty; only trailing ones become \e, because the case-file
  // parser would drop them.
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"Els\x8b\r\nM\xa0sodik\r\n", {"Első", "Második"}},
      {"K\x82rem: ", {"Kérem: \\"}},  // a final space needs no \s
      {"a \r\n", {"a\\s"}},
      {"a\r\n\r\nb\r\n\r\n\r\n", {"a", "", "b", "\\e", "\\e"}},
      {"\r\n", {"\\e"}},
      {"unix\nline\n", {"unix\\n\\", "line\\n\\"}},
      {"\\ \t\r\x04\x7f\xff\xf0", {"\\\\ \\t\\r\\x04\\x7F\\xFF\\xF0\\"}},
      {"$<A> $5\r\n", {"\\x24<A> $5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(LiteralPattern(c.bytes)).lines, c.lines)
        << "bytes: " << c.bytes;
  }
}

TEST(Render, ReadsBackAsTheSameBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The samples hold CR before CR LF, a lone LF, backslashes, "$<" and text without a line end.
  // Each needs its own escape or joiner to read back unchanged.
  const std::string samples[] = {
      all,
      all + "\r\n",
      "tail space \r\n\r\n \r\n",
      "\r\r\n\n\r\n\\\r\n$<X>$$<\r\n",
      "\r\n\r\n",
      "no end",
  };
  for (const std::string& bytes : samples)
    EXPECT_EQ(Reparse(Render(LiteralPattern(bytes)).lines), bytes);
}

TEST(Render, MarksAPositionByCharacters) {
  // Positions count bytes and addresses; columns count characters.
  Pattern p;
  // The positions are a 0, b 1, CR 2, LF 3, ő 4, x 5, tab 6, y 7, blank 8, $<A> 9, ! 10, CR 11 and
  // LF 12, with 13 as the end.
  AppendBodyLine("ab", BodyKind::kOutput, p);
  AppendBodyLine("őx\\ty $<A>!", BodyKind::kOutput, p);
  // clang-format off: a table laid out in columns
  const struct {
    // Columns count rendered characters: ő is one, the escape \t is two and $<A> is four, so the !
    // sits at column 10.
    std::size_t mark, line, column;
  } cases[] = {
      {0, 0, 0},   {2, 0, 2},  // at the CR of a line end
      {3, 0, 2},               // at its LF: shown at the line end, too
      {4, 1, 0},   {5, 1, 1},  {6, 1, 2},    // after 'ő' and the escape "\t"
      {7, 1, 4},   {9, 1, 6},  {10, 1, 10},  // after the address
      {12, 1, 11}, {13, 2, 0},               // at the very end
  };
  // clang-format on
  for (const auto& c : cases) {
    const Rendering r = Render(p, c.mark);
    EXPECT_EQ(r.mark_line, c.line) << "mark " << c.mark;
    EXPECT_EQ(r.mark_column, c.column) << "mark " << c.mark;
  }
}

}  // namespace
}  // namespace transcript
