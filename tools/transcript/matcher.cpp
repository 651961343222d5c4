#include "tools/transcript/matcher.h"

#include <map>
#include <optional>
#include <vector>

namespace transcript {

namespace {

constexpr std::size_t kAddressLength = 9;  // '$' and eight hex digits
constexpr std::string_view kLineEnd = "\r\n";

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAddress(std::string_view s) {
  if (s.size() != kAddressLength || s[0] != '$') return false;
  for (char c : s.substr(1))
    if (!IsUpperHex(c)) return false;
  return true;
}

// One position of a pattern: a byte, or an address when `address` is set.
struct Item {
  char byte = 0;
  const std::string* address = nullptr;
};

std::vector<Item> Flatten(const Pattern& pattern) {
  std::vector<Item> items;
  for (const Segment& s : pattern) {
    if (s.kind == Segment::Kind::kAddress) {
      items.push_back({0, &s.text});
      continue;
    }
    for (char c : s.text) items.push_back({c, nullptr});
  }
  return items;
}

bool IsByte(const std::vector<Item>& items, std::size_t i, char c) {
  return i < items.size() && !items[i].address && items[i].byte == c;
}

bool IsText(const std::vector<Item>& items, std::size_t i,
            std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!IsByte(items, i + k, text[k])) return false;
  return true;
}

bool IsAddressItem(const std::vector<Item>& items, std::size_t i) {
  return i < items.size() && items[i].address;
}

// Where the parts of a run-time error report lie in a pattern.
struct ReportSpan {
  std::size_t number;      // the error number's first digit
  std::size_t number_end;  // just after its last digit
  std::size_t callers;     // the first caller line (or the empty line)
  std::size_t end;         // just after the empty line
};

// The end of a caller line ("  $<NAME>", text, CR LF) starting at `i`.
std::optional<std::size_t> CallerLineIn(const std::vector<Item>& items,
                                        std::size_t i) {
  if (!IsText(items, i, "  ") || !IsAddressItem(items, i + 2))
    return std::nullopt;
  i += 3;
  while (i < items.size() && !items[i].address && items[i].byte != '\r' &&
         items[i].byte != '\n')
    ++i;
  if (!IsText(items, i, kLineEnd)) return std::nullopt;
  return i + kLineEnd.size();
}

// The report that starts at position `i` of the pattern, if one does.
std::optional<ReportSpan> ReportIn(const std::vector<Item>& items,
                                   std::size_t i) {
  constexpr std::string_view kHead = "Runtime error ";
  if (!IsText(items, i, kHead)) return std::nullopt;
  ReportSpan span{};
  span.number = i + kHead.size();
  i = span.number;
  while (i < items.size() && !items[i].address && IsDigit(items[i].byte)) ++i;
  span.number_end = i;
  if (i == span.number || !IsText(items, i, " at ") ||
      !IsAddressItem(items, i + 4) || !IsText(items, i + 5, kLineEnd))
    return std::nullopt;
  span.callers = i + 5 + kLineEnd.size();
  i = span.callers;
  while (!IsText(items, i, kLineEnd)) {
    const std::optional<std::size_t> next = CallerLineIn(items, i);
    if (!next) return std::nullopt;
    i = *next;
  }
  span.end = i + kLineEnd.size();
  return span;
}

class Matcher {
 public:
  Matcher(const Pattern& expected, std::string_view actual, MatchRules rules)
      : items_(Flatten(expected)), actual_(actual), rules_(rules) {}

  MatchResult Run() {
    while (pos_ < items_.size()) {
      std::optional<ReportSpan> report;
      if (rules_.loose_reports) report = ReportIn(items_, pos_);
      if (!(report ? Report(*report) : MatchItem(true))) return result_;
    }
    if (at_ != actual_.size()) Fail("unexpected further bytes");
    return result_;
  }

 private:
  bool Fail(std::string reason) {
    result_.ok = false;
    result_.actual_pos = at_;
    result_.expected_pos = pos_;
    result_.reason = std::move(reason);
    return false;
  }

  // Matches the pattern's item at pos_; an address binds its name when
  // `bind` is set.
  bool MatchItem(bool bind) {
    const Item& item = items_[pos_];
    return item.address ? Address(*item.address, bind) : Byte(item.byte);
  }

  bool Byte(char c) {
    if (at_ == actual_.size()) return Fail("the actual bytes end early");
    if (actual_[at_] != c) return Fail("the bytes differ");
    ++at_;
    ++pos_;
    return true;
  }

  bool Address(const std::string& name, bool bind) {
    const std::string_view got = actual_.substr(at_, kAddressLength);
    if (!IsAddress(got))
      return Fail("expected an address ($ and 8 upper-case hex digits) for $<" +
                  name + ">");
    if (bind) {
      auto [it, fresh] = bound_.try_emplace(name, got);
      if (!fresh && it->second != got)
        return Fail("$<" + name + "> was " + it->second +
                    " before, here it is " + std::string(got));
    }
    at_ += kAddressLength;
    ++pos_;
    return true;
  }

  // Matches a report: its text up to the error number exactly, then the
  // number, the rest of its first line with an unbound address, any caller
  // lines, and the empty line.
  bool Report(const ReportSpan& span) {
    while (pos_ < span.number)
      if (!Byte(items_[pos_].byte)) return false;
    if (!ErrorNumber(span)) return false;
    while (pos_ < span.callers)
      if (!MatchItem(false)) return false;
    while (actual_.substr(at_, kLineEnd.size()) != kLineEnd)
      if (!CallerLine())
        return Fail(
            "expected a caller line (two blanks and an address) or the empty "
            "line that ends the run-time error report");
    at_ += kLineEnd.size();
    pos_ = span.end;
    return true;
  }

  bool ErrorNumber(const ReportSpan& span) {
    std::string want;
    for (std::size_t p = span.number; p < span.number_end; ++p)
      want += items_[p].byte;
    std::size_t end = at_;
    while (end < actual_.size() && IsDigit(actual_[end])) ++end;
    const std::string_view got = actual_.substr(at_, end - at_);
    if (got != want)
      return Fail("expected run-time error " + want + ", " +
                  (got.empty() ? std::string("no error number")
                               : "run-time error " + std::string(got)) +
                  " came");
    at_ = end;
    pos_ = span.number_end;
    return true;
  }

  // Skips one caller line of the actual bytes: two blanks, an address, any
  // text without CR or LF, CR LF.
  bool CallerLine() {
    if (actual_.substr(at_, 2) != "  " ||
        !IsAddress(actual_.substr(at_ + 2, kAddressLength)))
      return false;
    std::size_t end = at_ + 2 + kAddressLength;
    while (end < actual_.size() && actual_[end] != '\r' && actual_[end] != '\n')
      ++end;
    if (actual_.substr(end, kLineEnd.size()) != kLineEnd) return false;
    at_ = end + kLineEnd.size();
    return true;
  }

  std::vector<Item> items_;
  std::string_view actual_;
  MatchRules rules_;
  std::size_t at_ = 0;                        // in the actual bytes
  std::size_t pos_ = 0;                       // in the pattern
  std::map<std::string, std::string> bound_;  // name -> "$XXXXXXXX"
  MatchResult result_;
};

}  // namespace

MatchResult Match(const Pattern& expected, std::string_view actual,
                  MatchRules rules) {
  return Matcher(expected, actual, rules).Run();
}

}  // namespace transcript
