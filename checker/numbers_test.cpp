/*
 * Checks TokenizeLine against a table of lines and their expected tokens. Tokens renders the
 * result so that each number shows its text and width.
 */
#include "checker/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checker {
namespace {

// Tokens written as "text" or "#number/width".
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  // A number becomes "#text/width", so a single string per token can state both the number and its
  // padding.
  for (const LineToken& t : TokenizeLine(line))
    out.push_back(t.number ? "#" + std::string(t.text) + "/" +
                                 std::to_string(t.width)
                           : std::string(t.text));
  return out;
}

TEST(TokenizeLine, SplitsNumbersWithTheirPadding) {
  struct Row {
    std::string line;
    std::vector<std::string> tokens;
  };
  // In "3.14 +-2.50" the '+' is followed by '-', not a digit, so it stays text. "-2.50" then
  // starts a number with no padding, because '+' does not glue to it.
  const Row rows[] = {
      {"a:     3 db", {"a:", "#3/6", " db"}},
      {" 5.00 -20.00= -15.00", {"#5.00/5", "#-20.00/7", "=", "#-15.00/7"}},
      {"3.14 +-2.50", {"#3.14/4", " +", "#-2.50/5"}},
      {"x = 1.500000000000000E+000", {"x =", "#1.500000000000000E+000/23"}},
      {"5.341238330417833E+063", {"#5.341238330417833E+063/22"}},
      // No number glued to a word, and a point needs digits after it.
      {"x2: 1. adat", {"x2:", "#1/2", ". adat"}},
      {"\xA0"
       "12 E",
       {"\xA0"
        "12 E"}},
      {"1E 2e-3", {"#1/1", "E", "#2e-3/5"}},
      {"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Tokens(r.line), r.tokens) << r.line;
}

}  // namespace
}  // namespace checker
