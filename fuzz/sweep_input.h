// Random and mutated standard input streams and data files for the sweep.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

// A reproducible random source: the same seed gives the same runs.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // 0..n-1; n must be positive.
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }
  // lo..hi inclusive.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
  }
  // True with the given chance in percent.
  bool Percent(int chance) { return static_cast<int>(Below(100)) < chance; }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::mt19937_64 engine_;
};

// The seed of one run, mixed from the sweep's seed, the program's name and
// the run's index, so that any run can be repeated on its own.
std::uint64_t RunSeed(std::uint64_t seed, std::string_view program,
                      std::uint64_t run);

// A number text from a list of limits and odd forms (32768, 1e400, $FFFF,
// "3,5", "1e" and the like).
std::string SpecialNumber(Random& random);

// A word of letters, with code page 852 and other high bytes among them.
std::string RandomWord(Random& random);

// One line of typical answers: numbers of every kind and size, words with
// code page 852 letters, blanks, control bytes, very long runs. No line end.
std::string RandomLine(Random& random);

// A whole input stream: empty, made of random lines, or a seed (an input
// that drove the program through a real dialogue) taken as it is or
// mutated; line ends LF, CR LF or CR, and sometimes none at the end.
std::string RandomInput(Random& random, const std::vector<std::string>& seeds);

// Byte-level changes: bytes inserted, replaced or deleted, pieces repeated
// or cut off, Ctrl+Z and line ends put in, pieces of other seeds spliced in.
std::string Mutate(Random& random, std::string text,
                   const std::vector<std::string>& seeds);

// Replaces the bytes that would let a typed file name reach outside the
// run's own directory ("/" and "\", which the runtime treats alike).
void KeepNamesLocal(std::string& text);

}  // namespace sweep
