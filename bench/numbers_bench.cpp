// Text of reals (the formatter against snprintf) and numbers from input
// tokens (the conversions against strtol and strtold).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/pairs.h"
#include "runtime/numconv.h"
#include "runtime/realfmt.h"

namespace bench {
namespace {

struct Value {
  const char* name;
  long double value;  // a 64-bit real widened exactly, as Write passes it
};

const Value kValues[] = {
    {"small", static_cast<long double>(3.14159)},
    {"large", static_cast<long double>(987654321.125)},
    {"1e30", static_cast<long double>(1e30)},
    {"fraction", static_cast<long double>(0.001234)},
};

// A real laid out both ways: a width of 10 with 2 decimals, and the default
// exponent form with its 16 significant digits.
struct Layout {
  const char* name;
  int width;
  int decimals;
  const char* printfFormat;
};

const Layout kLayouts[] = {
    {"fixed2", 10, 2, "%10.2Lf"},
    {"exponent", rt::kUnset, rt::kUnset, "%23.15LE"},
};

void AddFormatPairs() {
  for (const Layout& layout : kLayouts) {
    for (const Value& v : kValues) {
      const std::string name =
          std::string("format/") + layout.name + "/" + v.name;
      AddPair(
          name,
          [layout, v](benchmark::State& state) {
            for (auto _ : state) {
              long double x = v.value;
              benchmark::DoNotOptimize(x);
              const rt::ItemText text = rt::RealText(
                  x, layout.width, layout.decimals, rt::RealKind::Double);
              benchmark::DoNotOptimize(text.length);
              benchmark::DoNotOptimize(text.chars[0]);
            }
          },
          [layout, v](benchmark::State& state) {
            char text[256];
            for (auto _ : state) {
              long double x = v.value;
              benchmark::DoNotOptimize(x);
              const int length =
                  std::snprintf(text, sizeof text, layout.printfFormat, x);
              benchmark::DoNotOptimize(length);
              benchmark::DoNotOptimize(text[0]);
            }
          });
    }
  }
}

struct Token {
  const char* name;
  const char* text;
};

const Token kIntegerTokens[] = {
    {"short", "42"},
    {"negative", "-12345"},
    {"max", "2147483647"},
};

const Token kRealTokens[] = {
    {"short", "3.14"},
    {"exponent", "-12.5e3"},
    {"long", "1234567.891"},
    {"fraction", "0.000123"},
};

void AddConversionPairs() {
  for (const Token& token : kIntegerTokens) {
    AddPair(
        std::string("parse-int/") + token.name,
        [token](benchmark::State& state) {
          const std::string_view text = token.text;
          if (rt::ParseInteger(text).errorPos != 0) {
            state.SkipWithError("token refused");
            return;
          }
          for (auto _ : state) {
            std::string_view t = text;
            benchmark::DoNotOptimize(t);
            const rt::IntConversion r = rt::ParseInteger(t);
            benchmark::DoNotOptimize(r);
          }
        },
        [token](benchmark::State& state) {
          for (auto _ : state) {
            const char* t = token.text;
            benchmark::DoNotOptimize(t);
            char* end;
            const long value = std::strtol(t, &end, 10);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(end);
          }
        });
  }
  for (const Token& token : kRealTokens) {
    AddPair(
        std::string("parse-real/") + token.name,
        [token](benchmark::State& state) {
          const std::string_view text = token.text;
          if (rt::ParseReal(text).errorPos != 0) {
            state.SkipWithError("token refused");
            return;
          }
          for (auto _ : state) {
            std::string_view t = text;
            benchmark::DoNotOptimize(t);
            const rt::RealConversion r = rt::ParseReal(t);
            benchmark::DoNotOptimize(r);
          }
        },
        [token](benchmark::State& state) {
          for (auto _ : state) {
            const char* t = token.text;
            benchmark::DoNotOptimize(t);
            char* end;
            const long double value = std::strtold(t, &end);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(end);
          }
        });
  }
}

}  // namespace

void AddNumberPairs() {
  AddFormatPairs();
  AddConversionPairs();
}

}  // namespace bench
