// One formatter or ParseReal job of the benchmarks (numbers_bench.cpp),
// or the C library's function on the same value or text, run REPEATS times
// (1000 unless given) in Job() and nothing else: for counting its
// instructions with callgrind (bench/unit-count), where the benchmark
// library's own loop would blur the count, and for timing whole runs under
// an emulator (bench/unit-cost-arm).
//   unit_count format/exponent/1e30/rt
//   unit_count parse-real/short/libc 100000
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/number_inputs.h"
#include "runtime/real/numconv.h"
#include "runtime/real/realfmt.h"

namespace {

int repeats = 1000;

volatile int sink;
volatile long double realSink;

void Format(long double value, bool fixed, bool libc) {
  volatile long double input = value;
  char text[256];
  for (int i = 0; i < repeats; ++i) {
    if (libc) {
      sink = std::snprintf(text, sizeof text, fixed ? "%10.2Lf" : "%23.15LE",
                           static_cast<long double>(input));
    } else {
      const int unset = rt::detail::kUnset;
      sink = static_cast<int>(
          rt::detail::RealText(input, fixed ? 10 : unset, fixed ? 2 : unset,
                               rt::detail::RealKind::kDouble)
              .length);
    }
  }
}

void Parse(const char* text, bool libc) {
  const char* volatile input = text;
  for (int i = 0; i < repeats; ++i) {
    if (libc) {
      char* end;
      realSink = std::strtold(input, &end);
    } else {
      sink = rt::detail::ParseReal(std::string_view(input, std::strlen(input)))
                 .errorPos;
    }
  }
}

// Runs the job of that name; false for none.
[[gnu::noinline]] bool Job(const std::string& job) {
  for (const bool libc : {false, true}) {
    const std::string side = libc ? "/libc" : "/rt";
    for (const bench::Value& v : bench::kValues) {
      for (const bool fixed : {true, false}) {
        const std::string name = std::string("format/") +
                                 (fixed ? "fixed2/" : "exponent/") + v.name +
                                 side;
        if (job == name) {
          Format(v.value, fixed, libc);
          return true;
        }
      }
    }
    for (const bench::Token& t : bench::kRealTokens) {
      if (job == std::string("parse-real/") + t.name + side) {
        Parse(t.text, libc);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) repeats = std::atoi(argv[2]);
  if (argc < 2 || argc > 3 || repeats < 0 || !Job(argv[1])) {
    std::fprintf(stderr,
                 "usage: unit_count JOB [REPEATS] (JOB as runtime_bench "
                 "names it)\n");
    return 2;
  }
  return 0;
}
