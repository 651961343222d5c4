/*
 * Turns body lines of transcript case files into Patterns and back again. AppendBodyLine reads one
 * line character by character. Escapes and UTF-8 characters become code page 852 bytes, which
 * AddBytes merges into one bytes segment; in output bodies $<NAME> becomes an address segment;
 * malformed text throws NotationError. Render goes the other way: it flattens a Pattern into
 * Tokens, one per byte or address, and writes each one in the notation so that reading the lines
 * again as an output body gives back the same bytes. While doing so it tracks the line and
 * character column of one marked token position.
 */
#include "tools/transcript/notation.h"

#include <cstdio>

#include "runtime/cp852.h"

namespace transcript {

namespace {

using rt::cp852::EncodeUtf8;

// At least four upper-case hex digits are written, so the euro sign shows as U+20AC.
std::string CodePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Gives the four-character escape, such as \x07 for byte 7; Render counts it as 4 columns.
std::string HexByte(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  return buf;
}

// Returns -1 for a character that is not a hex digit, which callers treat as an error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// Extends the last segment when it holds bytes, so consecutive bytes form one segment even across
// lines. A new segment starts only after an address or in an empty pattern.
void AddBytes(Pattern& out, std::string_view bytes) {
  if (out.empty() || out.back().kind != Segment::Kind::kBytes)
    out.push_back({Segment::Kind::kBytes, {}});
  out.back().text += bytes;
}

void AddByte(Pattern& out, unsigned char b) {
  const char c = static_cast<char>(b);
  AddBytes(out, std::string_view(&c, 1));
}

// Reads "$<NAME>" starting at line[i]; returns the index after it.
std::size_t ReadAddress(std::string_view line, std::size_t i, Pattern& out) {
  // The search starts after "$<", and the name is everything up to the first '>'. The name must be
  // non-empty and use only letters, digits or '_'; the error quotes up to 12 characters from the
  // '$'.
  const std::size_t close = line.find('>', i + 2);
  std::string_view name;
  if (close != std::string_view::npos) name = line.substr(i + 2, close - i - 2);
  bool good = close != std::string_view::npos && !name.empty();
  for (char c : name) good = good && IsNameChar(c);
  if (!good)
    throw NotationError(
        "malformed address placeholder at '" + std::string(line.substr(i, 12)) +
        "': write $<NAME> with letters, digits or '_' (a literal '$<' is "
        "written \\x24<)");
  out.push_back({Segment::Kind::kAddress, std::string(name)});
  return close + 1;
}

}  // namespace

void AppendBodyLine(std::string_view line, BodyKind kind, Pattern& out) {
  // For "\*3 ab" the digits are "3", and the rest "ab" is read three times, each time with its own
  // line end. The rest goes through this same function, so it may itself start with \*; a count of
  // 0 appends nothing.
  if (line.starts_with("\\*")) {
    // "\*N rest": the rest of the line, N times over.
    const std::size_t blank = line.find(' ');
    const std::string_view digits =
        line.substr(2, blank == line.npos ? 0 : blank - 2);
    // At most seven digits keep stoi within int range. A missing blank makes blank npos, which
    // leaves digits empty.
    if (digits.empty() || digits.size() > 7 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      throw NotationError(
          "\\* must be followed by a count and a blank: '\\*3 text'");
    const int count = std::stoi(std::string(digits));
    for (int n = 0; n < count; ++n)
      AppendBodyLine(line.substr(blank + 1), kind, out);
    return;
  }
  // This check runs after the \* case, because the recursive call checks the rest of such a line.
  if (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
    throw NotationError(
        "line ends in a raw space or tab, which editors strip; write it as "
        "\\s or \\t");
  // A lone final backslash clears this, so the next line continues this one with no line end
  // between them.
  bool line_end = true;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      if (i + 1 == line.size()) {  // a lone backslash: no line end
        line_end = false;
        break;
      }
      const char e = line[i + 1];
      i += 2;
      switch (e) {
        case '\\': AddByte(out, '\\'); break;
        case 'r': AddByte(out, '\r'); break;
        case 'n': AddByte(out, '\n'); break;
        case 't': AddByte(out, '\t'); break;
        case 's': AddByte(out, ' '); break;
        // \e adds nothing. It lets a line that would otherwise be empty be written visibly, as
        // Render does for trailing empty lines.
        case 'e': break;
        case 'x': {
          // Each digit is bounds-checked, so "\x4" at the end of a line throws instead of reading
          // past it. The message quotes the escape and up to two characters after it.
          const int hi = i < line.size() ? HexDigit(line[i]) : -1;
          const int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0)
            throw NotationError("\\x must be followed by two hex digits: '" +
                                std::string(line.substr(i - 2, 4)) + "'");
          AddByte(out, static_cast<unsigned char>(hi * 16 + lo));
          i += 2;
          break;
        }
        default: {
          // Decodes from the character after the backslash, using a copy of the index, so the
          // message names a whole UTF-8 character such as 'ő' rather than one byte of it.
          std::size_t j = i - 1;
          const char32_t ch = rt::cp852::DecodeUtf8(line, j);
          throw NotationError(
              "unknown escape '\\" + EncodeUtf8(ch) +
              "' (known: \\\\ \\r \\n \\t \\s \\e \\xHH; a trailing "
              "backslash joins the next line; \\*N repeats a line)");
        }
      }
    } else if (c == '$' && kind == BodyKind::kOutput && i + 1 < line.size() &&
               line[i + 1] == '<') {
      // Only output bodies have addresses; in input and file bodies "$<" stays as literal bytes.
      i = ReadAddress(line, i, out);
    } else if (c == '\r') {
      throw NotationError(
          "raw carriage return; write \\r (is the case file saved with CR LF "
          "line ends?)");
    } else if ((u < 0x20 && c != '\t') || u == 0x7F) {
      // A raw tab is allowed, but other control bytes and DEL must be escaped. substr(1) drops the
      // backslash, so byte 7 gives "raw control character x07; write it as \x07".
      throw NotationError("raw control character " + HexByte(u).substr(1) +
                          "; write it as " + HexByte(u));
    } else {
      // DecodeUtf8 advances i past the whole character. 0xFFFFFFFF marks malformed UTF-8, and a
      // negative FromUnicode result marks a character with no code page 852 byte.
      const char32_t ch = rt::cp852::DecodeUtf8(line, i);
      if (ch == 0xFFFFFFFF) throw NotationError("malformed UTF-8");
      const int b = rt::cp852::FromUnicode(ch);
      if (b < 0)
        throw NotationError("character '" + EncodeUtf8(ch) + "' (" +
                            CodePoint(ch) + ") has no code page 852 byte");
      AddByte(out, static_cast<unsigned char>(b));
    }
  }
  // Input bodies end a line with LF; file and output bodies end it with CR LF.
  if (line_end) AddBytes(out, kind == BodyKind::kInput ? "\n" : "\r\n");
}

// Address segments are skipped, so the result holds every byte only for a pattern without
// addresses.
std::string PatternBytes(const Pattern& pattern) {
  std::string bytes;
  for (const Segment& s : pattern)
    if (s.kind == Segment::Kind::kBytes) bytes += s.text;
  return bytes;
}

Pattern LiteralPattern(std::string_view bytes) {
  Pattern p;
  // Empty input gives an empty pattern, not one empty segment.
  if (!bytes.empty()) AddBytes(p, bytes);
  return p;
}

namespace {

// One position of a pattern: a byte, or an address name.
struct Token {
  int byte;  // -1 for an address
  // This points into the pattern's segment, so a token is valid only while that pattern lives
  // unchanged.
  const std::string* name;
};

// Index k of the result is position k as Render's mark counts positions.
std::vector<Token> Tokens(const Pattern& pattern) {
  std::vector<Token> tokens;
  for (const Segment& s : pattern) {
    if (s.kind == Segment::Kind::kAddress) {
      tokens.push_back({-1, &s.text});
    } else {
      for (char c : s.text)
        tokens.push_back({static_cast<unsigned char>(c), nullptr});
    }
  }
  return tokens;
}

}  // namespace

Pattern ParseOutputBody(const std::vector<std::string>& lines) {
  Pattern pattern;
  for (const std::string& line : lines)
    AppendBodyLine(line, BodyKind::kOutput, pattern);
  return pattern;
}

Rendering Render(const Pattern& pattern, std::size_t mark) {
  const std::vector<Token> t = Tokens(pattern);
  // Returns -1 past the end, which matches none of the byte tests below.
  auto byte_at = [&](std::size_t i) { return i < t.size() ? t[i].byte : -1; };
  Rendering r;
  std::string line;
  std::size_t column = 0;  // characters in `line`
  bool open = false;       // `line` holds a started line
  auto put = [&](const std::string& text, std::size_t chars) {
    line += text;
    column += chars;
    open = true;
  };
  auto end_line = [&] {
    r.lines.push_back(line);
    line.clear();
    column = 0;
    open = false;
  };
  // Records the place before token i is written: the index of the current line (the number of
  // lines pushed so far) and its column.
  auto note_mark = [&](std::size_t i) {
    if (i == mark) {
      r.mark_line = r.lines.size();
      r.mark_column = column;
    }
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    note_mark(i);
    if (t[i].byte < 0) {
      const std::string text = "$<" + *t[i].name + ">";
      put(text, text.size());
      continue;
    }
    const auto b = static_cast<unsigned char>(t[i].byte);
    const int next = byte_at(i + 1);
    // CR LF is the line end itself. The LF's position is noted at the same place, so a mark on
    // either one shows at the end of the line.
    if (b == '\r' && next == '\n') {
      note_mark(i + 1);
      ++i;
      end_line();
    } else if (b == '\n') {
      put("\\n\\", 3);  // shown as a break, joined by the trailing backslash
      end_line();
    } else if (b == ' ') {
      // A space just before CR LF would become a trailing raw space, which AppendBodyLine rejects,
      // so it is written as \s.
      const bool before_line_end = next == '\r' && byte_at(i + 2) == '\n';
      if (before_line_end)
        put("\\s", 2);
      else
        put(" ", 1);
    } else if (b == '\\') {
      // A backslash is doubled so it is not read as an escape or as a joiner.
      put("\\\\", 2);
    } else if (b == '\r') {
      // This is a CR that is not followed by LF.
      put("\\r", 2);
    } else if (b == '\t') {
      // A tab is escaped because a raw tab at the end of a line would be rejected.
      put("\\t", 2);
    } else if (b < 0x20 || b == 0x7F || b == 0xF0 || b == 0xFF) {
      // Control bytes, and the soft hyphen and no-break space of code
      // page 852, which would not be visible as characters.
      put(HexByte(b), 4);
    } else if (b == '$' && next == '<') {
      // A '$' before '<' is written as \x24 so that reparsing does not read an address.
      put("\\x24", 4);
    } else {
      // Each code page 852 byte counts as one column, however many UTF-8 bytes it takes.
      put(EncodeUtf8(rt::cp852::ToUnicode(b)), 1);
    }
  }
  note_mark(t.size());
  if (open) {  // the bytes stop without a line end
    // The trailing backslash keeps the reparse from adding a line end. It also shields a final
    // space, so "Kérem: " needs no \s.
    line += '\\';
    end_line();
  }
  // Trailing empty lines would be read as blank lines between sections.
  for (std::size_t k = r.lines.size(); k > 0 && r.lines[k - 1].empty(); --k)
    r.lines[k - 1] = "\\e";
  return r;
}

}  // namespace transcript
