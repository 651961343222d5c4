#include "checker/diagnose.h"

#include <algorithm>
#include <array>
#include <utility>

#include "checker/numbers.h"
#include "runtime/cp852.h"

namespace checker {

namespace {

using transcript::Pattern;
using transcript::Segment;

// ---- The run ----

// Whether `text` holds a run-time error report with error number `code`.
bool HasReport(std::string_view text, int code) {
  return text.find("Runtime error " + std::to_string(code) + " at ") !=
         std::string_view::npos;
}

// The pattern's bytes, each address written as "$<NAME>"; `offset` is
// where pattern position `mark` falls in them.
struct FlatPattern {
  std::string bytes;
  std::size_t offset = 0;
};

FlatPattern Flatten(const Pattern& pattern, std::size_t mark = 0) {
  FlatPattern flat;
  std::size_t pos = 0;
  auto step = [&](std::string_view piece) {
    if (pos++ == mark) flat.offset = flat.bytes.size();
    flat.bytes += piece;
  };
  for (const Segment& s : pattern) {
    if (s.kind == Segment::Kind::kAddress) {
      step("$<" + s.text + ">");
      continue;
    }
    for (char c : s.text) step(std::string_view(&c, 1));
  }
  if (pos <= mark) flat.offset = flat.bytes.size();
  return flat;
}

Diagnosis Of(Cause cause) {
  Diagnosis d;
  d.cause = cause;
  return d;
}

std::optional<Diagnosis> ExitCause(const Expectation& expected,
                                   const Observed& observed) {
  if (observed.exit_code == expected.exit_code) return std::nullopt;
  Diagnosis d = Of(Cause::kWrongExitCode);
  d.expected = expected.exit_code;
  d.actual = observed.exit_code;
  if (observed.exit_code == 0 &&
      HasReport(Flatten(expected.output).bytes, expected.exit_code))
    d.cause = Cause::kNoRuntimeError;
  else if (expected.exit_code == 0 &&
           HasReport(observed.output, observed.exit_code))
    d.cause = Cause::kUnexpectedReport;
  return d;
}

std::optional<Diagnosis> RunCause(const Expectation& expected,
                                  const Observed& observed) {
  if (observed.output_capped) return Of(Cause::kEndlessOutput);
  if (observed.timed_out) {
    // A waiting program uses next to no processor time; a looping one
    // gets its share even on a busy machine.
    const bool busy = observed.time_limit.count() > 0 &&
                      observed.cpu_time * 5 >= observed.time_limit;
    return Of(busy ? Cause::kBusyTimeout : Cause::kWaitingTimeout);
  }
  if (observed.signal != 0) {
    Diagnosis d = Of(Cause::kSignal);
    d.signal = observed.signal;
    return d;
  }
  return ExitCause(expected, observed);
}

// ---- The first difference in bytes ----

// The line holding offset `at`: [begin, end), its LF included.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t number = 1;  // counted from 1
};

Line LineAt(std::string_view s, std::size_t at) {
  Line line;
  const std::size_t before =
      at == 0 ? std::string_view::npos : s.rfind('\n', at - 1);
  line.begin = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t lf = s.find('\n', at);
  line.end = lf == std::string_view::npos ? s.size() : lf + 1;
  line.number += static_cast<std::size_t>(
      std::count(s.begin(), s.begin() + static_cast<long>(line.begin), '\n'));
  return line;
}

// A line without its line end.
std::string_view Body(std::string_view s, const Line& line) {
  std::string_view body = s.substr(line.begin, line.end - line.begin);
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  return body;
}

// Both sides of a first difference, each with its line.
struct Place {
  std::string_view expected;
  std::string_view actual;
  std::size_t expected_at;
  std::size_t actual_at;

  Line ExpectedLine() const { return LineAt(expected, expected_at); }
  Line ActualLine() const { return LineAt(actual, actual_at); }
};

Diagnosis AtLine(Cause cause, std::size_t line) {
  Diagnosis d = Of(cause);
  d.line = line;
  return d;
}

std::optional<Diagnosis> LineEndCause(const Place& p) {
  const std::size_t line = p.ExpectedLine().number;
  if (p.expected.substr(p.expected_at, 2) != "\r\n") return std::nullopt;
  if (p.actual_at < p.actual.size() && p.actual[p.actual_at] == '\n')
    return AtLine(Cause::kLfLineEnds, line);
  if (p.actual_at == p.actual.size() && p.expected_at + 2 == p.expected.size())
    return AtLine(Cause::kMissingFinalLineEnd, line);
  return std::nullopt;
}

// The Windows-1250 byte of a Hungarian letter (ISO 8859-2 has the same).
std::optional<unsigned char> Windows1250(char32_t letter) {
  static constexpr std::array<std::pair<char32_t, unsigned char>, 18> kTable = {
      {{0xE1, 0xE1},
       {0xE9, 0xE9},
       {0xED, 0xED},
       {0xF3, 0xF3},
       {0xF6, 0xF6},
       {0x151, 0xF5},
       {0xFA, 0xFA},
       {0xFC, 0xFC},
       {0x171, 0xFB},
       {0xC1, 0xC1},
       {0xC9, 0xC9},
       {0xCD, 0xCD},
       {0xD3, 0xD3},
       {0xD6, 0xD6},
       {0x150, 0xD5},
       {0xDA, 0xDA},
       {0xDC, 0xDC},
       {0x170, 0xDB}}};
  for (const auto& [code, byte] : kTable)
    if (code == letter) return byte;
  return std::nullopt;
}

// A letter of code page 852's upper half expected, and the actual bytes
// there are that letter in UTF-8 or in Windows-1250.
std::optional<Diagnosis> EncodingCause(const Place& p) {
  if (p.expected_at >= p.expected.size()) return std::nullopt;
  const auto b = static_cast<unsigned char>(p.expected[p.expected_at]);
  if (b < 0x80) return std::nullopt;
  const std::string utf8 =
      rt::cp852::ToUtf8(p.expected.substr(p.expected_at, 1));
  const std::string_view got = p.actual.substr(p.actual_at);
  Cause cause;
  if (got.starts_with(utf8)) {
    cause = Cause::kUtf8;
  } else {
    const auto windows = Windows1250(rt::cp852::ToUnicode(b));
    if (!windows || got.empty() ||
        static_cast<unsigned char>(got[0]) != *windows)
      return std::nullopt;
    cause = Cause::kWindows1250;
  }
  Diagnosis d = AtLine(cause, p.ExpectedLine().number);
  d.expected_text = utf8;
  return d;
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// The differing lines are the same but for blanks; when only the padding
// of a number differs, its field width does.
std::optional<Diagnosis> BlanksCause(const Place& p) {
  const Line line = p.ExpectedLine();
  const std::string_view want = Body(p.expected, line);
  const std::string_view got = Body(p.actual, p.ActualLine());
  if (want == got || WithoutBlanks(want) != WithoutBlanks(got))
    return std::nullopt;
  const std::optional<NumberMismatch> number = CompareNumbers(want, got);
  if (!number || number->difference != NumberDifference::kWidth)
    return AtLine(Cause::kBlanks, line.number);
  Diagnosis d = AtLine(Cause::kNumberWidth, line.number);
  d.expected = static_cast<int>(number->expected_width);
  d.actual = static_cast<int>(number->actual_width);
  d.expected_text = number->expected;
  d.actual_text = number->actual;
  return d;
}

std::optional<Diagnosis> NumberCause(const Place& p) {
  const Line line = p.ExpectedLine();
  const std::optional<NumberMismatch> number =
      CompareNumbers(Body(p.expected, line), Body(p.actual, p.ActualLine()));
  if (!number) return std::nullopt;
  Cause cause = Cause::kNumberPrecision;
  switch (number->difference) {
    case NumberDifference::kWidth: return std::nullopt;  // a blanks case
    case NumberDifference::kDecimals: cause = Cause::kNumberDecimals; break;
    case NumberDifference::kForm: cause = Cause::kNumberForm; break;
    case NumberDifference::kPrecision: break;
  }
  Diagnosis d = AtLine(cause, line.number);
  d.expected_text = number->expected;
  d.actual_text = number->actual;
  return d;
}

// Output split into the pieces a missing or extra one is looked for among:
// each ends after LF, or after ':' or '?' and the blanks that follow (where
// a prompt ends).
std::vector<std::string_view> Pieces(std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::size_t end = 0;
    if (s[i] == '\n') {
      end = i + 1;
    } else if ((s[i] == ':' || s[i] == '?') && i + 1 < s.size() &&
               s[i + 1] == ' ') {
      end = i + 1;
      while (end < s.size() && s[end] == ' ') ++end;
    }
    if (end == 0) continue;
    pieces.push_back(s.substr(begin, end - begin));
    begin = end;
    i = end - 1;
  }
  if (begin < s.size()) pieces.push_back(s.substr(begin));
  return pieces;
}

// Whether the pieces from `i` on and from `j` on agree for a few pieces (or
// to the end of both).
bool Realigns(const std::vector<std::string_view>& a, std::size_t i,
              const std::vector<std::string_view>& b, std::size_t j) {
  constexpr std::size_t kWindow = 3;
  for (std::size_t k = 0; k < kWindow; ++k, ++i, ++j) {
    const bool a_left = i < a.size();
    const bool b_left = j < b.size();
    if (a_left != b_left) return false;
    if (!a_left) return true;
    if (a[i] != b[j]) return false;
  }
  return true;
}

Diagnosis PieceDiagnosis(std::string_view source, std::string_view piece,
                         bool missing) {
  const bool line = piece.ends_with('\n');
  const Cause cause = missing
                          ? (line ? Cause::kMissingLine : Cause::kMissingPrompt)
                          : (line ? Cause::kExtraLine : Cause::kExtraPrompt);
  Diagnosis d =
      AtLine(cause, LineAt(source, piece.data() - source.data()).number);
  std::string_view text = piece;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  (missing ? d.expected_text : d.actual_text) = rt::cp852::ToUtf8(text);
  return d;
}

// Whether a piece ends where pieces end, rather than where the bytes do.
bool Closed(std::string_view piece) {
  std::string_view text = piece;
  while (text.ends_with(' ')) text.remove_suffix(1);
  return piece.ends_with('\n') ||
         (text.size() < piece.size() &&
          (text.ends_with(':') || text.ends_with('?')));
}

// The index of the piece holding offset `at` of `source` (the last piece,
// when it is open and `at` is its end); the count of pieces when `at` is
// after them all.
std::size_t PieceAt(const std::vector<std::string_view>& pieces,
                    std::string_view source, std::size_t at) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t end =
        static_cast<std::size_t>(pieces[i].data() - source.data()) +
        pieces[i].size();
    const bool open_end = i + 1 == pieces.size() && !Closed(pieces[i]);
    if (at < end || (at == end && open_end)) return i;
  }
  return pieces.size();
}

// Leaving out the piece of the difference on one side makes the two sides
// agree again. The pieces are taken from the difference on, as the bytes
// before it matched (a run-time error report may have matched loosely).
std::optional<Diagnosis> LineCause(const Place& p) {
  const std::vector<std::string_view> want = Pieces(p.expected);
  const std::vector<std::string_view> got = Pieces(p.actual);
  const std::size_t i = PieceAt(want, p.expected, p.expected_at);
  const std::size_t j = PieceAt(got, p.actual, p.actual_at);
  if (i < want.size() && Realigns(want, i + 1, got, j))
    return PieceDiagnosis(p.expected, want[i], true);
  if (j < got.size() && Realigns(want, i, got, j + 1))
    return PieceDiagnosis(p.actual, got[j], false);
  return std::nullopt;
}

std::optional<Diagnosis> BytesCause(const Place& p) {
  using Finder = std::optional<Diagnosis> (*)(const Place&);
  static constexpr Finder kFinders[] = {LineEndCause, EncodingCause,
                                        BlanksCause, NumberCause, LineCause};
  for (Finder find : kFinders)
    if (std::optional<Diagnosis> d = find(p)) return d;
  return std::nullopt;
}

// ---- Data files ----

const DataFile* Find(const std::vector<DataFile>& files,
                     const std::string& name) {
  for (const DataFile& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

std::optional<Diagnosis> FileCause(const DataFile& want,
                                   const std::vector<DataFile>& seen) {
  const DataFile* got = Find(seen, want.name);
  Diagnosis d;
  d.file = want.name;
  if (!want.bytes) {
    if (!got) return std::nullopt;
    d.cause = Cause::kFileExtra;
    return d;
  }
  if (!got || !got->bytes) {
    d.cause = Cause::kFileMissing;
    return d;
  }
  const std::string& a = *want.bytes;
  const std::string& b = *got->bytes;
  if (a == b) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const Place place{a, b, at, at};
  d = BytesCause(place).value_or(
      AtLine(Cause::kFileDiffers, place.ExpectedLine().number));
  d.file = want.name;
  return d;
}

}  // namespace

Diagnosis DiagnoseBytes(const Pattern& expected, std::string_view actual,
                        const transcript::MatchResult& match) {
  const FlatPattern flat = Flatten(expected, match.expected_pos);
  const Place place{flat.bytes, actual, flat.offset, match.actual_pos};
  return BytesCause(place).value_or(
      AtLine(Cause::kOutputDiffers, place.ExpectedLine().number));
}

Diagnosis Diagnose(const Expectation& expected, const Observed& observed) {
  if (std::optional<Diagnosis> d = RunCause(expected, observed)) return *d;
  const transcript::MatchResult match =
      transcript::Match(expected.output, observed.output, expected.rules);
  if (!match.ok) return DiagnoseBytes(expected.output, observed.output, match);
  for (const DataFile& file : expected.files)
    if (std::optional<Diagnosis> d = FileCause(file, observed.files)) return *d;
  return {};
}

}  // namespace checker
