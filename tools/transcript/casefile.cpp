/*
 * Parses transcript case files into Case values. Parse walks the text one line at a time. A "== "
 * line starts a case, a "--- " line starts a section, any line is body while a section is open,
 * and other lines are the case head's "key: value" lines. The case and section being built live in
 * the optional members case_ and section_. EndSection and then EndCase must run before a new case
 * starts and again at the end of the text, so that the last section and case are stored and
 * checked. Body lines are turned into bytes or patterns by AppendBodyLine and PatternBytes, and
 * every error leaves through Fail as a CaseFileError naming the path and line.
 */
#include "tools/transcript/casefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/cp852.h"

namespace transcript {

// Any mode other than kPipe is named "tty".
const char* ModeName(Mode mode) { return mode == Mode::kPipe ? "pipe" : "tty"; }

// Kept characters are ASCII letters, lowered, and digits; a blank, tab or hyphen only marks that
// the next kept character starts a new word. For "  Ctrl+Z ends" the leading blanks add nothing
// because id is still empty, '+' is dropped without ending the word, and the result is
// "ctrlz-ends". Trailing separators leave no hyphen because nothing kept follows them.
std::string CaseId(std::string_view name) {
  std::string id;
  bool word_ended = false;  // a separator since the last character kept
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '-') {
      word_ended = true;
      continue;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    // Non-ASCII bytes are dropped here without ending a word, so "két" gives "kt".
    if (!upper && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) continue;
    if (word_ended && !id.empty()) id += '-';
    word_ended = false;
    id += upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return id;
}

namespace {

// The text in single quotes, for messages. Built by appending: GCC 12's
// optimised build warns wrongly about "'" + std::string.
std::string Quoted(std::string_view s) {
  std::string quoted = "'";
  quoted += s;
  quoted += '\'';
  return quoted;
}

// Only blanks and tabs are trimmed; an all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool IsBlankOrComment(std::string_view line) {
  const std::string_view t = Trim(line);
  return t.empty() || t.front() == '#';
}

// Runs of blanks and tabs separate words, so no word is empty: "  a\tb " gives {"a", "b"}.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (true) {
    i = s.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    std::size_t end = s.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = s.size();
    words.push_back(s.substr(i, end - i));
    i = end;
  }
  return words;
}

// Splits "keyword rest" at the first blank.
std::pair<std::string_view, std::string_view> SplitKeyword(std::string_view s) {
  // For example, "file a mode 0444" gives {"file", "a mode 0444"}, and a header with no blank
  // gives an empty rest.
  s = Trim(s);
  const std::size_t blank = s.find_first_of(" \t");
  if (blank == std::string_view::npos) return {s, {}};
  return {s.substr(0, blank), Trim(s.substr(blank))};
}

// DecodeUtf8 is relied on to move i past each character, since the loop never advances i itself; a
// result of 0xFFFFFFFF rejects the line.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (rt::cp852::DecodeUtf8(s, i) == 0xFFFFFFFF) return false;
  return true;
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view path)
      : text_(text), path_(path) {}

  std::vector<Case> Parse() {
    int number = 0;
    // Since start becomes end + 1, a last line without a line end is still read, and a final '\n'
    // adds no empty extra line.
    for (std::size_t start = 0; start < text_.size();) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      const std::string_view line = text_.substr(start, end - start);
      start = end + 1;
      ++number;
      if (!ValidUtf8(line)) Fail(number, "malformed UTF-8");
      if (!line.empty() && line.back() == '\r')
        Fail(number,
             "line ends in a carriage return: save the case file with LF "
             "line ends");
      // Header lines are recognised before the body check, so a body ends at any line starting "==
      // " or "--- " and cannot hold such a line.
      if (line.starts_with("== ")) {
        EndSection();
        EndCase();
        StartCase(line.substr(3), number);
      } else if (line.starts_with("--- ")) {
        if (!case_) Fail(number, "section outside a case");
        EndSection();
        StartSection(line.substr(4), number);
      } else if (section_) {
        section_->body.push_back({line, number});
      } else if (IsBlankOrComment(line)) {
        continue;
      } else if (!case_) {
        Fail(number, "expected '== case: NAME'");
      } else {
        CaseLine(line, number);
      }
    }
    EndSection();
    EndCase();
    if (cases_.empty()) Fail(0, "no cases");
    return std::move(cases_);
  }

 private:
  enum class SectionKind {
    kFile,
    kStdin,
    kStdout,
    kExit,
    kAfter,
    kAfterMissing
  };

  struct Section {
    SectionKind kind;
    int line;
    std::string name;          // the file name of file/after sections
    std::optional<Mode> mode;  // of "stdout pipe" / "stdout tty"
    int permissions = -1;      // of "file NAME mode BITS"
    // The body keeps views into text_ paired with their line numbers, which are used for notation
    // errors reported later in EndSection.
    std::vector<std::pair<std::string_view, int>> body;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const {
    std::ostringstream s;
    s << path_;
    if (line > 0) s << ':' << line;
    s << ": " << message;
    throw CaseFileError(s.str());
  }

  // Parse calls EndCase before this, so cases_ already holds every earlier case when names and ids
  // are checked for duplicates.
  void StartCase(std::string_view rest, int line) {
    rest = Trim(rest);
    if (!rest.starts_with("case:")) Fail(line, "expected '== case: NAME'");
    const std::string name(Trim(rest.substr(5)));
    if (name.empty()) Fail(line, "the case has no name");
    const std::string id = CaseId(name);
    if (id.empty())
      Fail(line, "the case name has no ASCII letter or digit to make its id");
    for (const Case& c : cases_) {
      const std::string where = " is already on line " + std::to_string(c.line);
      if (c.name == name) Fail(line, "a case named '" + name + "'" + where);
      if (c.id == id)
        Fail(line, "the case id '" + id + "' (of '" + c.name + "')" + where);
    }
    case_.emplace();
    case_->name = name;
    case_->id = id;
    case_->line = line;
    // The per-case flags must be reset here, or a second case would inherit the first case's
    // "already given" state.
    has_via_ = has_limit_ = has_stdin_ = has_exit_ = has_stdout_all_ = false;
    stdout_line_ = {0, 0};
  }

  // A line between "== case:" and the first section.
  void CaseLine(std::string_view text, int line) {
    // A line without a colon gets an empty key and ends at the "unexpected line" error. Key and
    // value are trimmed, so "limit:  heap  1000000" is accepted.
    const std::size_t colon = text.find(':');
    const std::string_view key = colon == std::string_view::npos
                                     ? std::string_view{}
                                     : Trim(text.substr(0, colon));
    const std::string_view value = colon == std::string_view::npos
                                       ? std::string_view{}
                                       : Trim(text.substr(colon + 1));
    if (key == "run") {
      // An empty program doubles as the "not seen yet" flag for 'run:'.
      if (!case_->program.empty()) Fail(line, "a second 'run:' line");
      if (Words(value).size() != 1) Fail(line, "'run:' takes one program name");
      case_->program = value;
    } else if (key == "via") {
      if (has_via_) Fail(line, "a second 'via:' line");
      has_via_ = true;
      // The index is 0 for pipe and 1 for tty, matching the enum order. Modes are pushed in kModes
      // order, so "via: tty pipe" still gives {kPipe, kTty}.
      std::array<bool, 2> wanted{};
      const auto words = Words(value);
      if (words.empty()) Fail(line, "'via:' needs 'pipe', 'tty' or both");
      for (std::string_view w : words) {
        if (w != "pipe" && w != "tty")
          Fail(line,
               "unknown mode '" + std::string(w) + "' (known: pipe, tty)");
        bool& seen = wanted[w == "pipe" ? 0 : 1];
        if (seen) Fail(line, "mode '" + std::string(w) + "' given twice");
        seen = true;
      }
      for (Mode m : kModes)
        if (wanted[static_cast<int>(m)]) case_->modes.push_back(m);
    } else if (key == "title-hu") {
      TextLine(case_->title_hu, key, value, line);
    } else if (key == "tied") {
      TextLine(case_->tied_reason, key, value, line);
    } else if (key == "not-possible") {
      NotPossibleLine(value, line);
    } else if (key == "limit") {
      if (has_limit_) Fail(line, "a second 'limit:' line");
      has_limit_ = true;
      const auto words = Words(value);
      if (words.size() != 2 || words[0] != "heap")
        Fail(line, "'limit:' takes 'heap' and a number of bytes");
      const std::string_view bytes = words[1];
      // At most 12 digits keeps stoull from overflowing and caps the limit at 999999999999. "1e6"
      // fails the digit test, and "0" fails the zero test.
      if (bytes.size() > 12 ||
          bytes.find_first_not_of("0123456789") != std::string_view::npos ||
          std::stoull(std::string(bytes)) == 0)
        Fail(line,
             "the heap limit must be a number of bytes from 1 to "
             "999999999999");
      case_->heap_limit = std::stoull(std::string(bytes));
    } else {
      Fail(line,
           "unexpected line: a case has 'run:', 'via:', 'limit:', "
           "'title-hu:', 'tied:' and 'not-possible:' lines, then '--- ' "
           "sections");
    }
  }

  // "not-possible: CONDITION REASON".
  void NotPossibleLine(std::string_view value, int line) {
    // With no blank, the whole value is taken as the condition and the reason stays empty. An
    // empty value gives an empty condition, which is not in kConditions.
    const std::size_t blank = value.find_first_of(" \t");
    const std::string_view condition = value.substr(0, blank);
    if (std::ranges::find(kConditions, condition) == kConditions.end())
      Fail(line,
           "'not-possible:' takes a condition ('superuser' or "
           "'windows') and a reason");
    if (case_->NotPossibleUnder(condition))
      Fail(line, "a second 'not-possible: " + std::string(condition) + "'");
    const std::string_view reason =
        blank == std::string_view::npos ? "" : Trim(value.substr(blank));
    if (reason.empty())
      Fail(line, "'not-possible: " + std::string(condition) +
                     "' needs a reason after it");
    case_->not_possible.push_back(
        {std::string(condition), std::string(reason)});
  }

  // A "key: text" line whose text is stored in `field`.
  void TextLine(std::string& field, std::string_view key,
                std::string_view value, int line) {
    // A non-empty field marks the key as already seen. The value arrives trimmed, so "tied:  "
    // counts as having no text.
    const std::string quoted = Quoted(std::string(key) + ":");
    if (!field.empty()) Fail(line, "a second " + quoted + " line");
    if (value.empty()) Fail(line, quoted + " needs a text after it");
    field = value;
  }

  // A file name in code page 852 bytes; only a plain name is accepted, as
  // files live in the run's own working directory.
  std::string FileName(std::string_view name, int line) const {
    // Each UTF-8 character is mapped to one code page 852 byte, as "régi.txt" becomes
    // "r\x82gi.txt". Any result below 0x20, or 0x7F, fails the name.
    if (name.empty()) Fail(line, "the section needs a file name");
    if (name == "." || name == ".." || name.find('/') != std::string_view::npos)
      Fail(line,
           Quoted(name) + " is not a plain file name of the working directory");
    std::string bytes;
    for (std::size_t i = 0; i < name.size();) {
      const int b = rt::cp852::FromUnicode(rt::cp852::DecodeUtf8(name, i));
      if (b < 0x20 || b == 0x7F)
        Fail(line, "the file name '" + std::string(name) +
                       "' has a character outside code page 852 or a "
                       "control character");
      bytes += static_cast<char>(b);
    }
    return bytes;
  }

  // Both lists are searched so that a name cannot be checked twice, either as an 'after' or as an
  // 'after-missing' section.
  bool Named(std::string_view name) const {
    auto same = [&](const FileBody& f) { return f.name == name; };
    return std::ranges::any_of(case_->after, same) ||
           std::ranges::find(case_->after_missing, name) !=
               case_->after_missing.end();
  }

  void StartSection(std::string_view header, int line) {
    const auto [keyword, arg] = SplitKeyword(header);
    // The section starts as kFile; the other branches overwrite kind.
    Section s{SectionKind::kFile, line, {}, std::nullopt, -1, {}};
    if (keyword == "file") {
      std::string_view name = arg;
      // A " mode " inside the argument splits off octal bits of up to four digits: "a mode 0444"
      // gives the name "a" and permissions 0444, which is 292.
      const std::size_t modeAt = name.find(" mode ");
      if (modeAt != std::string_view::npos) {
        const std::string_view bits = name.substr(modeAt + 6);
        if (bits.empty() || bits.size() > 4 ||
            bits.find_first_not_of("01234567") != std::string_view::npos)
          Fail(line, "'mode' needs octal permission bits, such as 0444");
        s.permissions = std::stoi(std::string(bits), nullptr, 8);
        name = name.substr(0, modeAt);
      }
      s.name = FileName(name, line);
      for (const FileBody& f : case_->files)
        if (f.name == s.name) Fail(line, "the file is already given");
    } else if (keyword == "stdin") {
      s.kind = SectionKind::kStdin;
      if (!arg.empty()) Fail(line, "'--- stdin' takes nothing after it");
      if (has_stdin_) Fail(line, "a second '--- stdin'");
      has_stdin_ = true;
    } else if (keyword == "stdout") {
      s.kind = SectionKind::kStdout;
      if (arg == "pipe" || arg == "tty") {
        s.mode = arg == "pipe" ? Mode::kPipe : Mode::kTty;
        // Line numbers start at 1, so 0 in stdout_line_ means that mode's header has not been
        // seen.
        int& seen = stdout_line_[static_cast<int>(*s.mode)];
        if (seen != 0 || has_stdout_all_)
          Fail(line, "the expected stdout of " + std::string(arg) +
                         " mode is already given");
        seen = line;
      } else if (arg.empty()) {
        // A plain "--- stdout" conflicts with either per-mode header, in both orders.
        if (has_stdout_all_ || stdout_line_[0] != 0 || stdout_line_[1] != 0)
          Fail(line, "the expected stdout is already given");
        has_stdout_all_ = true;
      } else {
        Fail(line, "'--- stdout' takes nothing, 'pipe' or 'tty' after it");
      }
    } else if (keyword == "exit") {
      s.kind = SectionKind::kExit;
      if (has_exit_) Fail(line, "a second '--- exit'");
      has_exit_ = true;
      int code = -1;
      // Only 1 to 3 digits are parsed, so "", "-1" and "1000" stay -1. "256" is parsed and then
      // fails the range test.
      if (!arg.empty() && arg.size() <= 3 &&
          arg.find_first_not_of("0123456789") == std::string_view::npos)
        code = std::stoi(std::string(arg));
      if (code < 0 || code > 255)
        Fail(line, "'--- exit' needs an exit code from 0 to 255");
      case_->exit_code = code;
    } else if (keyword == "after" || keyword == "after-missing") {
      s.kind =
          keyword == "after" ? SectionKind::kAfter : SectionKind::kAfterMissing;
      s.name = FileName(arg, line);
      if (Named(s.name)) Fail(line, "the file is already checked");
      // Registered now so that a repeated name is caught above.
      if (s.kind == SectionKind::kAfter)
        case_->after.push_back({s.name, {}});
      else
        case_->after_missing.push_back(s.name);
    } else {
      Fail(line, "unknown section '--- " + std::string(keyword) +
                     "' (known: file, stdin, stdout, exit, after, "
                     "after-missing)");
    }
    section_ = std::move(s);
  }

  void EndSection() {
    if (!section_) return;
    Section s = std::move(*section_);
    section_.reset();
    // Exit and after-missing sections may still be followed by blank or comment lines, but by
    // nothing else.
    if (s.kind == SectionKind::kExit || s.kind == SectionKind::kAfterMissing) {
      for (const auto& [text, line] : s.body)
        if (!IsBlankOrComment(text)) Fail(line, "this section takes no body");
      return;
    }
    // Empty lines at the end separate sections; "\e" keeps an empty line.
    while (!s.body.empty() && s.body.back().first.empty()) s.body.pop_back();
    const BodyKind kind = s.kind == SectionKind::kStdin    ? BodyKind::kInput
                          : s.kind == SectionKind::kStdout ? BodyKind::kOutput
                                                           : BodyKind::kFile;
    Pattern pattern;
    for (const auto& [text, line] : s.body) {
      try {
        // A notation error is rethrown with the line number of the body line that caused it.
        AppendBodyLine(text, kind, pattern);
      } catch (const NotationError& e) {
        Fail(line, e.what());
      }
    }
    switch (s.kind) {
      case SectionKind::kFile:
        case_->files.push_back({s.name, PatternBytes(pattern), s.permissions});
        break;
      case SectionKind::kStdin: case_->input = PatternBytes(pattern); break;
      case SectionKind::kStdout:
        if (s.mode) {
          case_->output[static_cast<int>(*s.mode)] = std::move(pattern);
        } else {
          // A plain stdout section gives both modes the same pattern; it is copied for pipe and
          // moved for tty.
          case_->output[0] = pattern;
          case_->output[1] = std::move(pattern);
        }
        break;
      case SectionKind::kAfter:
        // No other after entry can be pushed while this section is open, so back() is the one
        // StartSection added.
        case_->after.back().bytes = PatternBytes(pattern);
        break;
      case SectionKind::kExit:
      case SectionKind::kAfterMissing: break;
    }
  }

  void EndCase() {
    if (!case_) return;
    Case& c = *case_;
    const std::string quoted = "case '" + c.name + "' ";
    if (c.program.empty()) Fail(c.line, quoted + "has no 'run:' line");
    // Without a 'via:' line the case runs in both modes.
    if (!has_via_) c.modes.assign(kModes.begin(), kModes.end());
    if (!has_exit_) Fail(c.line, quoted + "has no '--- exit N' section");
    auto runs = [&](Mode m) {
      return std::ranges::find(c.modes, m) != c.modes.end();
    };
    // Expected stdout given for a mode the case does not run is reported at that mode's header
    // line.
    for (Mode m : kModes) {
      const int line = stdout_line_[static_cast<int>(m)];
      if (line != 0 && !runs(m))
        Fail(line, std::string("expected stdout for ") + ModeName(m) +
                       " mode, but the case does not run via " + ModeName(m));
    }
    for (Mode m : kModes) {
      if (runs(m) && !c.output[static_cast<int>(m)])
        Fail(c.line,
             quoted + "has no expected stdout for " + ModeName(m) + " mode");
      // Output for modes not run is dropped, so a plain stdout with "via: pipe" keeps only the
      // pipe pattern.
      if (!runs(m)) c.output[static_cast<int>(m)].reset();
    }
    cases_.push_back(std::move(c));
    case_.reset();
  }

  // Section bodies are views into this text, so the caller's text must outlive Parse.
  std::string_view text_;
  std::string path_;
  std::vector<Case> cases_;
  std::optional<Case> case_;
  std::optional<Section> section_;
  // What the current case has given so far.
  bool has_via_ = false;
  bool has_limit_ = false;
  bool has_stdin_ = false;
  bool has_exit_ = false;
  bool has_stdout_all_ = false;
  std::array<int, 2> stdout_line_{};  // line of "--- stdout MODE", by mode
};

}  // namespace

std::vector<Case> ParseCaseFile(std::string_view text, std::string_view path) {
  return Parser(text, path).Parse();
}

std::vector<Case> LoadCaseFile(const std::string& path) {
  // Binary mode passes carriage returns through unchanged, so Parse sees and rejects them instead
  // of a text-mode read removing them.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CaseFileError(path + ": cannot read: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseCaseFile(text.str(), path);
}

}  // namespace transcript
