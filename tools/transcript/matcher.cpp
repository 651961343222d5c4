#include "tools/transcript/matcher.h"

#include <map>

namespace transcript {

namespace {

constexpr std::size_t kAddressLength = 9;  // '$' and eight hex digits

bool IsAddress(std::string_view s) {
  if (s.size() != kAddressLength || s[0] != '$') return false;
  for (char c : s.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

MatchResult Match(const Pattern& expected, std::string_view actual, MatchRules) {
  MatchResult r;
  std::map<std::string, std::string> bound;  // address name -> "$XXXXXXXX"
  std::size_t at = 0;                        // in actual
  std::size_t pos = 0;                       // in the pattern
  auto fail = [&](std::string reason) {
    r.ok = false;
    r.actual_pos = at;
    r.expected_pos = pos;
    r.reason = std::move(reason);
    return r;
  };
  for (const Segment& s : expected) {
    if (s.kind == Segment::Kind::kAddress) {
      const std::string_view got = actual.substr(at, kAddressLength);
      if (!IsAddress(got))
        return fail(
            "expected an address ($ and 8 upper-case hex digits) for $<" +
            s.text + ">");
      auto [it, fresh] = bound.try_emplace(s.text, got);
      if (!fresh && it->second != got)
        return fail("$<" + s.text + "> was " + it->second +
                    " before, here it is " + std::string(got));
      at += kAddressLength;
      ++pos;
      continue;
    }
    for (char c : s.text) {
      if (at == actual.size()) return fail("the actual bytes end early");
      if (actual[at] != c) return fail("the bytes differ");
      ++at;
      ++pos;
    }
  }
  if (at != actual.size()) return fail("unexpected further bytes");
  return r;
}

}  // namespace transcript
