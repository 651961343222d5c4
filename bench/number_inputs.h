// The values the formatter's jobs lay out and the texts the conversions'
// jobs read, shared by the timed benchmarks and the instruction counter.
#pragma once

namespace bench {

struct Value {
  const char* name;
  long double value;  // a 64-bit real widened exactly, as Write passes it
};

inline const Value kValues[] = {
    {"small", static_cast<long double>(3.14159)},
    {"large", static_cast<long double>(987654321.125)},
    {"1e30", static_cast<long double>(1e30)},
    {"fraction", static_cast<long double>(0.001234)},
};

struct Token {
  const char* name;
  const char* text;
};

inline const Token kIntegerTokens[] = {
    {"short", "42"},
    {"negative", "-12345"},
    {"max", "2147483647"},
};

inline const Token kRealTokens[] = {
    {"short", "3.14"},
    {"exponent", "-12.5e3"},
    {"long", "1234567.891"},
    {"fraction", "0.000123"},
};

}  // namespace bench
