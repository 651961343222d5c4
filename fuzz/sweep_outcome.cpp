/*
 * Judges how a piped run ended. CheckEnd goes through a fixed order of checks (start, hang,
 * signal, standard error, exit code) and returns the text of the first problem it meets. For a
 * nonzero code, other than a 1 without any report, it hands the output to CheckReport, which
 * splits the trailing run-time error report into CR LF lines and checks each one. An empty string
 * means the run passed.
 */
#include "fuzz/sweep_outcome.h"

#include <vector>

#include "tools/common/escape.h"

namespace sweep {
namespace {

// True only for '$' followed by exactly eight upper-case hex digits, as in "$0040A1B2"; lower case
// or any other length fails.
bool IsHexAddress(std::string_view text) {
  if (text.size() != 9 || text[0] != '$') return false;
  for (char c : text.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The longest backtrace: the error address and 257 callers.
constexpr std::size_t kMaxBacktrace = 258;

// At most the first 200 bytes, which is enough to see what went wrong.
std::string Shown(std::string_view text) {
  return tools::Escaped(text.substr(0, 200));
}

}  // namespace

bool IsKnownExitCode(int code) {
  switch (code) {
    case 0:
    case 1:  // Halt(1), or a seek on a pipe (ESPIPE) passed through
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:    // out of memory
    case 87:   // invalid parameter
    case 112:  // disk full
    case 123:  // bad name
      return true;
    default:
      return (code >= 100 && code <= 106) || (code >= 150 && code <= 162) ||
             (code >= 200 && code <= 218);
  }
}

std::string CheckReport(std::string_view output, int code) {
  // Only the last report counts, so any text before it, even an earlier report, is ignored. From
  // there to the end every byte must belong to a CR LF line, so "...\r\n\r\nx" fails on the
  // trailing x.
  const std::size_t start = output.rfind("Runtime error ");
  if (start == std::string_view::npos) return "no run-time error report";
  std::string_view rest = output.substr(start);
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos)
      return "the report does not end in CR LF: " + Shown(rest);
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  // The head carries the exit code, so a report of 106 does not pass for code 201.
  const std::string head = "Runtime error " + std::to_string(code) + " at ";
  if (lines.size() < 3 || !lines[0].starts_with(head) ||
      !IsHexAddress(lines[0].substr(head.size())))
    return "the report does not start with \"" + head +
           "$XXXXXXXX\": " + Shown(lines[0]);
  if (!lines.back().empty()) return "the report does not end in an empty line";
  // All lines but the head and the closing empty line form the backtrace: four lines give a
  // backtrace of two.
  const std::size_t backtrace = lines.size() - 2;
  if (backtrace > kMaxBacktrace)
    return "the backtrace has " + std::to_string(backtrace) + " lines";
  for (std::size_t i = 1; i <= backtrace; ++i) {
    const std::string_view line = lines[i];
    // Each line is two blanks and an address, then optionally two blanks and text. A line too
    // short for an address gives a short substring, which IsHexAddress refuses.
    if (!line.starts_with("  ") || !IsHexAddress(line.substr(2, 9)) ||
        (line.size() > 11 && !line.substr(11).starts_with("  ")))
      return "backtrace line " + std::to_string(i) + " is " + Shown(line);
  }
  if (lines[1].substr(2, 9) != lines[0].substr(head.size()))
    return "the first backtrace line is not the error address";
  return {};
}

std::string CheckEnd(const transcript::RunResult& result) {
  if (!result.start_error.empty())
    return "did not start: " + result.start_error;
  // These come before the exit code, since the exit code of a hung or killed run is not worth
  // judging.
  if (result.timed_out) return "did not end in time (a hang)";
  if (result.signal != 0)
    return "was killed by " + transcript::DescribeSignal(result.signal);
  if (!result.errors.empty())
    return "wrote to standard error: " + Shown(result.errors);
  const int code = result.exit_code;
  if (!IsKnownExitCode(code))
    return "ended with exit code " + std::to_string(code) +
           ", which no run-time error has";
  // The text is searched anywhere in the output, so a report followed by other text still counts
  // as reported here.
  const bool reported =
      result.output.find("Runtime error ") != std::string::npos;
  if (code == 0) {
    return reported ? "ended with exit code 0 after a run-time error report"
                    : std::string();
  }
  // Exit code 1 with no report text is taken as a Halt(1); with such text it must hold a full
  // report, like any other code.
  if (code == 1 && !reported) return {};  // a Halt(1)
  const std::string problem = CheckReport(result.output, code);
  return problem.empty() ? problem
                         : "ended with exit code " + std::to_string(code) +
                               " but " + problem;
}

}  // namespace sweep
