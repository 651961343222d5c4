/*
 * Tests three things: ShowBytes text reads back to the same bytes and is already valid UTF-8,
 * ValidUtf8 replaces malformed or forbidden input, and MarkupEscaped escapes its five characters.
 */
#include "checker/bytes.h"

#include <gtest/gtest.h>

#include "runtime/cp852.h"

namespace checker {
namespace {

// Reads ShowBytes's text back into bytes, as a tool reading a report would.
std::string ReadBack(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && text[i + 1] == '\\') {
      bytes += '\\';
      i += 2;
    } else if (text[i] == '\\' && text[i + 1] == 'x') {
      // An escape is "\x" plus two hex digits, so four characters are consumed.
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 4;
    } else {
      // Any other character is one UTF-8 sequence, mapped back to its code page 852 byte.
      std::size_t at = i;
      const char32_t c = rt::cp852::DecodeUtf8(text, at);
      bytes += static_cast<char>(rt::cp852::FromUnicode(c));
      i = at;
    }
  }
  return bytes;
}

TEST(ShowBytes, EveryByteReadsBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string shown = ShowBytes(all);
  EXPECT_EQ(ReadBack(shown), all);
  // Feeding the shown text to ValidUtf8 checks that it needs no repair.
  EXPECT_EQ(ValidUtf8(shown), shown);  // valid UTF-8 as it stands
}

TEST(ShowBytes, ShowsLettersAndEscapesControls) {
  EXPECT_EQ(ShowBytes("A v\xa1z\r\n"), "A víz\\x0D\n");
  // The explicit length keeps the leading NUL inside the string.
  EXPECT_EQ(ShowBytes(std::string("\0\x1b[2J\\", 6)), "\\x00\\x1B[2J\\\\");
}

TEST(ValidUtf8, ReplacesWhatXmlAndJsonRefuse) {
  // Each rejected byte becomes its own U+FFFD, so the two-byte overlong gives two and the
  // three-byte surrogate gives three.
  const std::pair<std::string, std::string> rows[] = {
      {"héj", "héj"},
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},                                     // a stray byte
      {"\xc3", "\xef\xbf\xbd"},                  // cut short
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // an overlong '/'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {std::string("\0\x1b", 2), "\xef\xbf\xbd\xef\xbf\xbd"},    // controls
      {"tab\tand\nline", "tab\tand\nline"},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(ValidUtf8(in), want) << in;
}

TEST(MarkupEscaped, EscapesTheFiveSpecialCharacters) {
  EXPECT_EQ(MarkupEscaped("<script>a&b\"c'd]]>"),
            "&lt;script&gt;a&amp;b&quot;c&#39;d]]&gt;");
}

}  // namespace
}  // namespace checker
