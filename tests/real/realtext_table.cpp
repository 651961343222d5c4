// The real text table: seeded random values written by RealText in every
// layout, one line per value, and read back by ParseReal from a random
// decimal text. Built twice in a native x87 build, once on each real unit
// (realtext_table and realtext_table_soft); every line must read the same.
//   realtext_table COUNT [SEED]                prints COUNT lines
//   realtext_table COUNT SEED --against OTHER  runs OTHER with the same
//       COUNT and SEED and compares its lines with its own; prints the
//       first lines that differ and how many did, fails on any
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "runtime/real/numconv.h"
#include "runtime/real/realfmt.h"

namespace {

using rt::detail::ExtendedBits;
using rt::detail::kUnset;
using rt::detail::RealKind;

// Any encoding; a value near one (a few digits either side of the point);
// a 64-bit real widened, as the programs pass theirs; a significand with
// long runs of ones or zeros, next to rounding boundaries.
ExtendedBits RandomValue(std::mt19937_64& rng) {
  const std::uint64_t choice = rng() % 4;
  const auto sign = static_cast<std::uint16_t>((rng() & 1) ? 0x8000 : 0);
  ExtendedBits bits{rng() | rt::detail::kIntegerBit,
                    static_cast<std::uint16_t>(sign | (rng() & 0x7FFF))};
  if (choice == 0) bits.significand = rng();
  if (choice >= 1) {
    bits.signExponent =
        static_cast<std::uint16_t>(sign | (0x3FFF - 70 + rng() % 140));
  }
  if (choice == 2) bits.significand &= ~std::uint64_t{0x7FF};
  if (choice == 3) {
    const unsigned low = static_cast<unsigned>(rng() % 64);
    const std::uint64_t ones = ~std::uint64_t{0} << low;
    bits.significand =
        rt::detail::kIntegerBit | ((rng() & 1) ? ones : ~ones >> 1);
  }
  return bits;
}

// A decimal text of up to 20 digits with a point somewhere, sometimes with
// an exponent; one in four is short, as typed input mostly is.
std::string RandomDecimal(std::mt19937_64& rng) {
  const std::uint64_t range = rng() % 4 == 0 ? 100000 : 1000000000000ULL;
  std::string text = std::to_string(rng() % range);
  text.insert(rng() % (text.size() + 1), ".");
  if (text == ".") text = "0.5";
  if (rng() % 3 == 0) {
    text += "e" + std::to_string(static_cast<int>(rng() % 80) - 40);
  }
  return text;
}

void AddText(std::string& line, const rt::detail::ItemText& text) {
  line += '|';
  line.append(text.view());
}

// The line of one value: its text in every width, decimal count and kind,
// then a decimal text, ParseReal's bits for it and their text.
std::string Line(std::mt19937_64& rng) {
  constexpr int kWidths[] = {kUnset, 0, 9, 14, 30};
  constexpr int kDecimals[] = {kUnset, -1, 0, 1, 2, 5, 10, 16, 17, 20};
  const ExtendedBits bits = RandomValue(rng);
  const rt::Extended value = rt::detail::FromBits(bits);
  std::string line;
  for (const RealKind kind : {RealKind::kDouble, RealKind::kExtended})
    for (const int width : kWidths)
      for (const int decimals : kDecimals)
        AddText(line, rt::detail::RealText(value, width, decimals, kind));
  const std::string decimal = RandomDecimal(rng);
  const rt::detail::RealConversion read = rt::detail::ParseReal(decimal);
  const ExtendedBits readBits = rt::detail::BitsOf(read.value);
  char hex[48];
  std::snprintf(hex, sizeof hex, "|%s %04X:%016" PRIX64 " %d", decimal.c_str(),
                readBits.signExponent, readBits.significand, read.overflow);
  line += hex;
  AddText(line, rt::detail::RealText(read.value, kUnset, kUnset,
                                     RealKind::kExtended));
  return line;
}

// Reads OTHER's lines and compares them with this build's.
int Compare(const char* other, std::uint64_t count, std::uint64_t seed) {
  const std::string command = std::string(other) + " " + std::to_string(count) +
                              " " + std::to_string(seed);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 2;
  std::mt19937_64 rng(seed);
  std::uint64_t differences = 0;
  std::string theirs;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string ours = Line(rng);
    theirs.clear();
    for (int c; (c = std::fgetc(pipe)) != EOF && c != '\n';) {
      theirs += static_cast<char>(c);
    }
    if (ours != theirs && ++differences <= 5) {
      std::printf("line %" PRIu64 ":\n this build: %s\n other:      %s\n", i,
                  ours.c_str(), theirs.c_str());
    }
  }
  const int status = pclose(pipe);
  std::printf("%" PRIu64 " of %" PRIu64 " lines differ\n", differences, count);
  return differences == 0 && status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count =
      argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (argc > 4 && std::strcmp(argv[3], "--against") == 0) {
    return Compare(argv[4], count, seed);
  }
  std::mt19937_64 rng(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::puts(Line(rng).c_str());
  }
  return 0;
}
