/*
 * Produces the random text the sweep feeds to programs on standard input. RandomInput either takes
 * a seed and often mutates it, or builds fresh lines from RandomLine, which draws on numbers,
 * reals, words, blanks, control bytes and long runs. Mutate also serves other callers that roughen
 * text. RunSeed turns one sweep seed into a separate, reproducible stream per program and run.
 * Every finished input passes through KeepNamesLocal.
 */
#include "fuzz/sweep_input.h"

#include <algorithm>

namespace sweep {
namespace {

// Code page 852 bytes of the Hungarian letters áéíóöőúüű and capitals.
constexpr unsigned char kAccented[] = {0xA0, 0x82, 0xA1, 0xA2, 0x94, 0x8B,
                                       0xA3, 0x81, 0xFB, 0xB5, 0x90, 0xD6,
                                       0xE0, 0x99, 0x8A, 0xE9, 0x9A, 0xEB};

const std::vector<std::string>& SpecialNumbers() {
  // Built once on first call and handed out by reference, so each Pick reads the same list without
  // copying it. The entries sit on both sides of common integer and real limits, or use forms a
  // number reader may reject.
  static const std::vector<std::string> numbers = {
      "0",
      "1",
      "-1",
      "2",
      "3",
      "4",
      "20",
      "21",
      "100",
      "101",
      "255",
      "256",
      "32767",
      "32768",
      "-32768",
      "-32769",
      "40000",
      "65535",
      "65536",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "99999999999",
      "4294967295",
      "$FFFF",
      "$10000",
      "$FFFFFFFF",
      "%101",
      "&17",
      "0x1F",
      "0X1f",
      "0x",
      "$",
      "-",
      "+",
      "007",
      "-0",
      "+7",
      "--5",
      "1.5",
      "-1.5",
      "3.",
      ".5",
      "+.5",
      "1e3",
      "1E+3",
      "2.5e-2",
      "-0.0",
      "1e400",
      "-1e400",
      "1e-400",
      "1e4932",
      "1e4933",
      "-1e-4933",
      "1.7976931348623157e308",
      "1.8e308",
      "-1.8e308",
      "4.9e-324",
      "1e308",
      "1e-320",
      "0.000001",
      "123456789012345678",
      "1e36",
      "3,5",
      ".",
      "e5",
      "1e",
      "1e+",
      "1.5x",
      "NaN",
      "Inf",
      "12abc",
      "0.1",
      "99.96",
      "2.675",
      "0.125",
      "1e20",
      "-7",
  };
  return numbers;
}

std::string Digits(Random& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i)
    digits += static_cast<char>('0' + random.Below(10));
  return digits;
}

// Leading zeros are possible. A count of up to 25 digits lets values run far past 16 and 32 bits.
std::string RandomInteger(Random& random) {
  std::string text = random.Percent(30) ? "-" : "";
  return text + Digits(random, 1 + random.Below(random.Percent(80) ? 5 : 25));
}

std::string RandomReal(Random& random) {
  std::string text = random.Percent(30) ? "-" : "";
  // This draws zero to seven digits, so the integer part may be missing and the result may start
  // with the point.
  text += Digits(random, random.Below(8));
  if (random.Percent(70)) text += "." + Digits(random, random.Below(8));
  // Both parts can come out empty, which would leave "" or "-". A final "1" guarantees at least
  // one digit, and the 10% case adds it anyway.
  if (text.empty() || text == "-" || random.Percent(10)) text += "1";
  if (random.Percent(25)) {
    text += random.Percent(50) ? "e" : "E";
    if (random.Percent(50)) text += random.Percent(50) ? "-" : "+";
    text += Digits(random, 1 + random.Below(4));
  }
  return text;
}

// Gives zero to three separators, mostly blanks and sometimes tabs.
std::string Blanks(Random& random) {
  std::string blanks;
  const std::size_t count = random.Below(4);
  for (std::size_t i = 0; i < count; ++i)
    blanks += random.Percent(80) ? ' ' : '\t';
  return blanks;
}

std::string LongRun(Random& random) {
  // Lengths start at 200, and one draw in five can reach past 5000, to stress fixed-size line
  // buffers.
  const std::size_t length =
      200 + random.Below(random.Percent(80) ? 400 : 5000);
  std::string text;
  switch (random.Below(4)) {
    case 0: return Digits(random, length);
    case 1: return std::string(length, ' ');
    case 2:
      while (text.size() < length) text += RandomWord(random) + " ";
      return text;
    default:
      while (text.size() < length) text += static_cast<char>(random.Byte());
      return text;
  }
}

// Five of the seven entries are LF, so about 5 in 7 inputs use LF endings, and CR LF and a lone CR
// each get 1 in 7.
const char* const kLineEnds[] = {"\n", "\n", "\n", "\n", "\n", "\r\n", "\r"};

}  // namespace

std::uint64_t RunSeed(std::uint64_t seed, std::string_view program,
                      std::uint64_t run) {
  // FNV-1a of the name, then two rounds of splitmix64 over the mixture.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : program) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  // The run number is multiplied before mixing so that neighbouring runs differ in many bits. The
  // same seed, name and run always give the same result, so a run can be reproduced.
  std::uint64_t x = seed ^ hash ^ (run * 0x9E3779B97F4A7C15ull);
  for (int round = 0; round < 2; ++round) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
  }
  return x;
}

std::string SpecialNumber(Random& random) {
  return random.Pick(SpecialNumbers());
}

std::string RandomWord(Random& random) {
  std::string word;
  // Words are 1 to 12 bytes. Of every ten characters, six are lowercase, two uppercase, one from
  // the accented table and one any byte from 0x80 up.
  const std::size_t length = 1 + random.Below(12);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t kind = random.Below(10);
    if (kind < 6)
      word += static_cast<char>('a' + random.Below(26));
    else if (kind < 8)
      word += static_cast<char>('A' + random.Below(26));
    else if (kind < 9)
      word += static_cast<char>(kAccented[random.Below(std::size(kAccented))]);
    else
      word += static_cast<char>(0x80 + random.Below(128));
  }
  return word;
}

std::string RandomLine(Random& random) {
  // Sixteen equally likely kinds. Small numbers take three of them, special numbers two (case 14
  // adds two more with blanks around), and raw bytes take only the last.
  switch (random.Below(16)) {
    case 0:
    case 1:
    case 2:
      return std::to_string(random.Below(6));  // menu choices, small counts
    case 3:
    case 4: return random.Pick(SpecialNumbers());
    case 5: return RandomInteger(random);
    case 6: return RandomReal(random);
    case 7: {  // several numbers on one line
      std::string line = Blanks(random);
      const std::size_t count = 2 + random.Below(4);
      for (std::size_t i = 0; i < count; ++i) {
        line += random.Percent(50) ? RandomInteger(random) : RandomReal(random);
        line += random.Percent(80) ? " " : "\t";
      }
      return line;
    }
    case 8: return "";
    // Two Blanks calls give a line of zero to six blanks or tabs.
    case 9: return Blanks(random) + Blanks(random);
    case 10:
    case 11: {  // words, sometimes a sentence ending in a full stop
      std::string line;
      const std::size_t count = 1 + random.Below(6);
      for (std::size_t i = 0; i < count; ++i)
        line += (i ? " " : "") + RandomWord(random);
      if (random.Percent(40)) line += ".";
      return line;
    }
    case 12: {  // control bytes
      static const char kControls[] = {'\x1A', '\0',   '\r',   '\x7F',
                                       '\x04', '\x1B', '\x08', '\x0C'};
      std::string line = random.Percent(50) ? RandomWord(random) : "";
      // sizeof works as an element count here because the elements are single chars.
      line += kControls[random.Below(sizeof kControls)];
      if (random.Percent(50)) line += RandomWord(random);
      return line;
    }
    case 13: return LongRun(random);
    case 14:
      return Blanks(random) + random.Pick(SpecialNumbers()) + Blanks(random);
    default: {
      std::string line;
      const std::size_t length = random.Below(30);
      for (std::size_t i = 0; i < length; ++i)
        line += static_cast<char>(random.Byte());
      return line;
    }
  }
}

std::string RandomInput(Random& random, const std::vector<std::string>& seeds) {
  std::string input;
  const std::size_t kind = random.Below(100);
  // 8 draws in 100 give an empty input.
  if (kind < 8) return input;  // no input at all
  // When there are no seeds, this falls through to generated lines, so those 37 draws are not
  // lost.
  if (kind < 45 && !seeds.empty()) {
    input = random.Pick(seeds);
    if (random.Percent(75)) input = Mutate(random, input, seeds);
  } else {
    const std::size_t lines = 1 + random.Below(random.Percent(85) ? 25 : 300);
    const char* lineEnd = kLineEnds[random.Below(std::size(kLineEnds))];
    for (std::size_t i = 0; i < lines; ++i) {
      input += RandomLine(random);
      if (random.Percent(10))
        lineEnd = kLineEnds[random.Below(std::size(kLineEnds))];
      input += lineEnd;
    }
    // The input is never empty here, because there is at least one line and every line end has a
    // byte. After a CR LF, only the LF is dropped, which leaves a lone CR.
    if (random.Percent(15)) input.pop_back();  // no final line end
    if (random.Percent(20)) input = Mutate(random, input, seeds);
  }
  KeepNamesLocal(input);
  return input;
}

std::string Mutate(Random& random, std::string text,
                   const std::vector<std::string>& seeds) {
  const std::size_t steps = 1 + random.Below(5);
  for (std::size_t step = 0; step < steps; ++step) {
    // The position can equal the size, meaning the end of the text. That is why a change in place
    // (case 1) checks the bound. A piece taken at the end is empty, so case 3 changes nothing
    // there.
    const std::size_t at = random.Below(text.size() + 1);
    switch (random.Below(10)) {
      case 0:  // a random byte in
        text.insert(at, 1, static_cast<char>(random.Byte()));
        break;
      case 1:  // a byte changed
        if (at < text.size()) text[at] = static_cast<char>(random.Byte());
        break;
      case 2:  // a piece out
        // erase clamps the count to what is left, so a long piece near the end is fine.
        text.erase(at, random.Below(16));
        break;
      case 3: {  // a piece repeated
        const std::string piece = text.substr(at, 1 + random.Below(40));
        const std::size_t times = 1 + random.Below(random.Percent(80) ? 4 : 60);
        for (std::size_t i = 0; i < times; ++i) text.insert(at, piece);
        break;
      }
      case 4:  // cut off, often in the middle of a line
        // With at equal to the size, nothing is cut.
        text.resize(at);
        break;
      case 5: text.insert(at, 1, '\x1A'); break;
      case 6: text.insert(at, random.Percent(50) ? "\n" : "\r\n"); break;
      case 7: text.insert(at, random.Pick(SpecialNumbers())); break;
      case 8: text.insert(at, RandomLine(random) + "\n"); break;
      default:  // a piece of another seed
        if (!seeds.empty()) {
          const std::string& other = random.Pick(seeds);
          // The start may be the other seed's end, which gives an empty piece.
          const std::size_t from = random.Below(other.size() + 1);
          text.insert(at, other.substr(from, random.Below(80)));
        }
        break;
    }
  }
  return text;
}

void KeepNamesLocal(std::string& text) {
  // No slash or backslash is left in the text, so no name taken from the input can point into
  // another directory.
  std::replace(text.begin(), text.end(), '/', '_');
  std::replace(text.begin(), text.end(), '\\', '_');
}

}  // namespace sweep
