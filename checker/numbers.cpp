/*
 * Splits an output line into text runs and numbers, and decides whether two lines differ only in
 * how their numbers are written. TokenizeLine scans with NumberLength, which refuses a number
 * glued to a preceding letter, digit, byte at or above 0x80 or '.', and records each number's
 * width including the spaces before it. CompareNumbers tokenizes both lines, requires the same
 * token kinds and identical text tokens, and hands the first differing number pair to Classify.
 * Classify compares the values parsed by strtold, allowing for the layouts that LayoutOf reads
 * from the written digits.
 */
#include "checker/numbers.h"

#include <cmath>
#include <cstdlib>

namespace checker {

namespace {

bool IsDigit(std::string_view s, std::size_t i) {
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

bool IsSign(std::string_view s, std::size_t i) {
  return i < s.size() && (s[i] == '+' || s[i] == '-');
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (IsDigit(s, i)) ++i;
  return i;
}

// Letters (ASCII and every byte of code page 852's upper half), digits and
// '.' glue what follows them into a word, so no number starts after them.
bool GluesToNext(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
         (b >= 'a' && b <= 'z') || b >= 0x80 || c == '.';
}

// The length of the number starting at s[i], or 0 when none does.
std::size_t NumberLength(std::string_view s, std::size_t i) {
  // A number cannot begin inside a word: in "x2" the '2' follows 'x', so this returns 0 and the
  // scan moves on one byte.
  if (i > 0 && GluesToNext(s[i - 1])) return 0;
  std::size_t j = IsSign(s, i) ? i + 1 : i;
  if (!IsDigit(s, j)) return 0;
  j = SkipDigits(s, j);
  // The point joins the number only when a digit follows it, so in "1. adat" the number is "1" and
  // the '.' stays text.
  if (j < s.size() && s[j] == '.' && IsDigit(s, j + 1))
    j = SkipDigits(s, j + 1);
  if (j < s.size() && (s[j] == 'E' || s[j] == 'e')) {
    const std::size_t k = IsSign(s, j + 1) ? j + 2 : j + 1;
    // An 'E' with no digits after it, with or without a sign, is left out: in "1E 2e-3" the first
    // number is "1", of length 1.
    if (IsDigit(s, k)) j = SkipDigits(s, k);
  }
  return j - i;
}

// How a number is written: digits after the point, and its exponent part.
struct Layout {
  int decimals = 0;
  bool exponent = false;
  std::size_t exponent_digits = 0;
  int exponent_value = 0;

  bool SameAs(const Layout& o) const {
    return decimals == o.decimals && exponent == o.exponent &&
           exponent_digits == o.exponent_digits;
  }
  // Half a unit in the last written digit: how far the written value may
  // lie from the exact one.
  long double HalfUnit() const {
    // Example: "1.50" has 2 decimals and exponent 0, giving 10^-2 / 2 = 0.005, while "1.5E+003"
    // gives 10^(3-1) / 2 = 50.
    return std::pow(10.0L, exponent_value - decimals) / 2;
  }
};

Layout LayoutOf(std::string_view number) {
  Layout layout;
  const std::size_t point = number.find('.');
  std::size_t e = number.find_first_of("Ee");
  if (e == std::string_view::npos) e = number.size();
  if (point != std::string_view::npos)
    layout.decimals = static_cast<int>(e - point - 1);
  if (e < number.size()) {
    layout.exponent = true;
    const std::string_view rest = number.substr(e + 1);
    // The sign is not counted, so "E+063" and "E-063" both have 3 exponent digits.
    layout.exponent_digits = rest.size() - (IsSign(rest, 0) ? 1 : 0);
    layout.exponent_value = std::atoi(std::string(rest).c_str());
  }
  return layout;
}

long double ValueOf(std::string_view number) {
  return std::strtold(std::string(number).c_str(), nullptr);
}

std::optional<NumberDifference> Classify(const LineToken& expected,
                                         const LineToken& actual) {
  // CompareNumbers calls this only for pairs that differ in text or width, so equal texts mean the
  // widths differ.
  if (expected.text == actual.text) return NumberDifference::kWidth;
  const Layout want = LayoutOf(expected.text);
  const Layout got = LayoutOf(actual.text);
  const long double a = ValueOf(expected.text);
  const long double b = ValueOf(actual.text);
  const long double gap = std::fabs(a - b);
  if (want.SameAs(got)) {
    constexpr long double kRelative = 1e-13L;
    // With the same layout, only a gap of at most 1e-13 of the larger magnitude counts as lost
    // precision. Anything larger is a real difference.
    if (gap <= kRelative * std::fmax(std::fabs(a), std::fabs(b)))
      return NumberDifference::kPrecision;
    return std::nullopt;
  }
  // Different layouts may agree up to half a unit of the coarser one. For example, "3.14" against
  // "3.1416" has a slack of 0.005 and a gap of 0.0016, so the pair matches as kDecimals.
  const long double slack = std::fmax(want.HalfUnit(), got.HalfUnit());
  // The tiny extra factor absorbs rounding in the long double arithmetic, so a gap of exactly half
  // a unit still passes.
  if (gap > slack * (1 + 1e-9L)) return std::nullopt;
  if (want.exponent != got.exponent ||
      want.exponent_digits != got.exponent_digits)
    return NumberDifference::kForm;
  return NumberDifference::kDecimals;
}

}  // namespace

std::vector<LineToken> TokenizeLine(std::string_view line) {
  std::vector<LineToken> tokens;
  std::size_t text_start = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = NumberLength(line, i);
    if (length == 0) {
      ++i;
      continue;
    }
    std::size_t pad_start = i;
    while (pad_start > text_start && line[pad_start - 1] == ' ') --pad_start;
    if (pad_start > text_start)
      tokens.push_back(
          {false, line.substr(text_start, pad_start - text_start), 0});
    // The width runs from the first padding space to the number's end. In "a:     3 db" the '3' at
    // index 7 has pad_start 2, so its width is 7 + 1 - 2 = 6.
    tokens.push_back({true, line.substr(i, length), i + length - pad_start});
    i += length;
    text_start = i;
  }
  if (text_start < line.size())
    tokens.push_back({false, line.substr(text_start), 0});
  return tokens;
}

std::optional<NumberMismatch> CompareNumbers(std::string_view expected_line,
                                             std::string_view actual_line) {
  const std::vector<LineToken> want = TokenizeLine(expected_line);
  const std::vector<LineToken> got = TokenizeLine(actual_line);
  // A different token count means the lines differ in more than their numbers.
  if (want.size() != got.size()) return std::nullopt;
  std::optional<NumberMismatch> first;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const LineToken& w = want[i];
    const LineToken& g = got[i];
    if (w.number != g.number) return std::nullopt;
    if (!w.number && w.text != g.text) return std::nullopt;
    // Once a differing pair is recorded, later number pairs are skipped. Text tokens must still
    // match exactly.
    if (!w.number || first || (w.text == g.text && w.width == g.width))
      continue;
    const std::optional<NumberDifference> difference = Classify(w, g);
    if (!difference) return std::nullopt;
    first = NumberMismatch{*difference, std::string(w.text),
                           std::string(g.text), w.width, g.width};
  }
  // Empty when every token matches, widths included.
  return first;
}

}  // namespace checker
