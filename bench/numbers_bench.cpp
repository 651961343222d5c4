// Text of reals (the formatter against snprintf) and numbers from input
// tokens (the conversions against strtol and strtold). Each input is read
// through a volatile variable in every iteration, so that no work on it can
// be done once outside the loop; the results are handed to DoNotOptimize.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/number_inputs.h"
#include "bench/pairs.h"
#include "runtime/real/numconv.h"
#include "runtime/real/realfmt.h"

namespace bench {
namespace {

// A real laid out both ways: a width of 10 with 2 decimals, and the default
// exponent form with its 16 significant digits.
struct Layout {
  const char* name;
  int width;
  int decimals;
  const char* printf_format;
};

const Layout kLayouts[] = {
    {"fixed2", 10, 2, "%10.2Lf"},
    {"exponent", rt::detail::kUnset, rt::detail::kUnset, "%23.15LE"},
};

void AddFormatPairs() {
  for (const Layout& layout : kLayouts) {
    for (const Value& v : kValues) {
      const std::string name =
          std::string("format/") + layout.name + "/" + v.name;
      AddPair(
          name,
          [layout, v](benchmark::State& state) {
            volatile long double input = v.value;
            for (auto _ : state) {
              const rt::detail::ItemText text =
                  rt::detail::RealText(input, layout.width, layout.decimals,
                                       rt::detail::RealKind::kDouble);
              benchmark::DoNotOptimize(text.length);
              benchmark::DoNotOptimize(text.chars[0]);
            }
          },
          [layout, v](benchmark::State& state) {
            volatile long double input = v.value;
            char text[256];
            for (auto _ : state) {
              const int length =
                  std::snprintf(text, sizeof text, layout.printf_format, input);
              // With its memory clobber this keeps the text written too.
              benchmark::DoNotOptimize(length);
            }
          });
    }
  }
}

// Registers the pair for one token: `ours` converts a token as the runtime
// reads it, `libc` the same text with the C library's function.
template <class Ours, class Libc>
void AddTokenPair(const std::string& group, const Token& token, Ours ours,
                  Libc libc) {
  AddPair(
      group + token.name,
      [token, ours](benchmark::State& state) {
        const char* volatile input = token.text;
        const std::size_t length = std::strlen(token.text);
        if (ours(std::string_view(input, length)).errorPos != 0) {
          state.SkipWithError("token refused");
          return;
        }
        for (auto _ : state) {
          const auto r = ours(std::string_view(input, length));
          benchmark::DoNotOptimize(r);
        }
      },
      [token, libc](benchmark::State& state) {
        const char* volatile input = token.text;
        for (auto _ : state) {
          char* end;
          const auto value = libc(input, &end);
          const char* const stop = end;
          benchmark::DoNotOptimize(value);
          benchmark::DoNotOptimize(stop);
        }
      });
}

void AddConversionPairs() {
  for (const Token& token : kIntegerTokens) {
    AddTokenPair(
        "parse-int/", token,
        [](std::string_view text) { return rt::detail::ParseInteger(text); },
        [](const char* text, char** end) {
          return std::strtol(text, end, 10);
        });
  }
  for (const Token& token : kRealTokens) {
    AddTokenPair(
        "parse-real/", token,
        [](std::string_view text) { return rt::detail::ParseReal(text); },
        [](const char* text, char** end) { return std::strtold(text, end); });
  }
}

}  // namespace

void AddNumberPairs() {
  AddFormatPairs();
  AddConversionPairs();
}

}  // namespace bench
