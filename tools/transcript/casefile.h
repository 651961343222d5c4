// Transcript case files (.tr): cases that run a program with given input and
// files, and state the expected output, exit code and files afterwards.
//
//   # A comment (only outside bodies).
//   == case: two items           starts a case; names must differ
//   title-hu: két tétel          the case's Hungarian title (the name is the
//                                English one); the course's programs give
//                                one for every case
//   tied: sets this runtime's heap limit
//                                marks a case whose outcome holds for this
//                                implementation only, giving the reason: it
//                                binds no other solution of the exercise, so
//                                a checker of such solutions leaves it out
//                                (this runner still runs it); the course's
//                                cases that set a heap limit are all tied
//   not-possible: superuser the superuser may write a read-only file
//                                marks a case that cannot mean what it says
//                                under a condition, giving the condition and
//                                the reason (any number of such lines); a
//                                runner told that the condition holds skips
//                                the case. Conditions: "superuser" (the
//                                program runs as the superuser, whom file
//                                permission bits do not bind) and "windows"
//                                (a Windows program)
//   run: cplxrec                 the program, found in the bin directory
//   via: pipe tty                modes to run; both when left out
//   limit: heap 1000000          at most this many bytes of data and heap
//                                (RLIMIT_DATA); the heap then grows in 4 MiB
//                                steps, so under a limit below that the
//                                program's first allocation fails
//   --- file vonat.txt           a file made before the run (any number);
//   --- file aruk.txt mode 0444  ... with these permission bits
//   --- stdin                    standard input (empty when left out)
//   --- stdout                   expected stdout for every mode, or
//   --- stdout pipe              ... for one mode ("--- stdout tty" likewise)
//   --- exit 106                 expected exit code (required)
//   --- after aruk.txt           a file's expected content after the run
//   --- after-missing tmp.txt    a file that must not exist after the run
//
// A case's id is made from its name: each word's ASCII letters, lowered, and
// digits, with the words joined by '-'. Blanks and hyphens separate words;
// other characters are dropped, and so is a word left empty. "A six-character
// area, 2x!" has the id "a-six-character-area-2x". Ids must differ within a
// file, so a file's cases can be named by id in links and reports.
//
// A body is the lines after a "--- " header up to the next "--- " or "== "
// line; empty lines at its end only separate sections (write \e to keep a
// final empty line). Text is UTF-8 and stands for code page 852 bytes. Each
// line end stands for CR LF, in stdin for LF; a line ending in a lone
// backslash has no line end. Escapes: \\ \r \n \t \s (space) \e (nothing)
// \xHH (a raw byte); a line starting with \*N and a blank is the rest of
// the line N times over. In stdout, $<NAME> matches '$' and eight upper-case
// hex digits, the same ones wherever NAME recurs. A body line must not end in a
// raw space or tab.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/transcript/notation.h"

namespace transcript {

// How the program's standard input and output are connected.
enum class Mode { kPipe, kTty };
inline constexpr std::array<Mode, 2> kModes = {Mode::kPipe, Mode::kTty};
const char* ModeName(Mode mode);

// A file's name and content (names and content in code page 852 bytes).
struct FileBody {
  std::string name;
  std::string bytes;
  int mode = -1;  // permission bits to give the file, when not -1
};

// A condition under which a case cannot be run as it means, and why.
struct Impossibility {
  std::string condition;  // one of kConditions
  std::string reason;
};
inline constexpr std::array<std::string_view, 2> kConditions = {"superuser",
                                                                "windows"};

struct Case {
  std::string name;  // the English title
  std::string id;    // made from the name; see CaseId
  std::string title_hu;
  std::string tied_reason;  // of "tied:"; empty when the case is not tied
  std::vector<Impossibility> not_possible;
  int line = 0;  // of the "== case:" line
  std::string program;
  std::vector<Mode> modes;      // those to run, in the order of kModes
  std::size_t heap_limit = 0;   // of "limit: heap BYTES"; 0 for none
  std::vector<FileBody> files;  // created before the run
  std::string input;
  std::array<std::optional<Pattern>, 2> output;  // expected, by mode
  int exit_code = 0;
  std::vector<FileBody> after;             // expected content after the run
  std::vector<std::string> after_missing;  // must not exist after the run

  // The reason the case cannot be run under `condition`; null when it can.
  const std::string* NotPossibleUnder(std::string_view condition) const {
    for (const Impossibility& i : not_possible)
      if (i.condition == condition) return &i.reason;
    return nullptr;
  }

  const Pattern& ExpectedOutput(Mode mode) const {
    return *output[static_cast<int>(mode)];
  }
};

// A malformed case file; what() is "FILE:LINE: message".
class CaseFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The id of a case named `name`: lower-case ASCII words joined by '-'.
std::string CaseId(std::string_view name);

// Parses the text of a case file; `path` is used in error messages.
std::vector<Case> ParseCaseFile(std::string_view text, std::string_view path);

// Reads and parses a case file.
std::vector<Case> LoadCaseFile(const std::string& path);

}  // namespace transcript
