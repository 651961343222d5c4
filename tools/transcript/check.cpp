/*
 * Runs one transcript case in a fresh scratch directory and decides whether it passed. RunCase
 * calls RunInFreshDirectory, which writes the case's files, runs the program, and reads back the
 * "after" and "after-missing" files before removing the directory. Judge then compares the exit
 * status, stdout and those files with the case, writing one indented line per failure into the
 * verdict's details. Under an emulator, a run that LooksUnstarted is made once more before
 * judging.
 */
#include "tools/transcript/check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "tools/transcript/diff.h"
#include "tools/transcript/matcher.h"
#include "tools/transcript/scratch.h"

namespace transcript {

namespace fs = std::filesystem;

namespace {

const std::string kIndent = "    ";
// Passed to ShowBytes as the limit on how much stderr a failing verdict shows.
constexpr std::size_t kStderrLines = 40;

// Shows a file name (code page 852 bytes) readably.
std::string ShowName(const std::string& name) {
  // Uses the pattern renderer so that a name is shown the same way as expected output; an empty
  // rendering gives an empty name.
  const Rendering r = Render(LiteralPattern(name));
  std::string s = r.lines.empty() ? "" : r.lines[0];
  if (s.ends_with('\\')) s.pop_back();  // no line end in a name
  return s;
}

std::string ReadFile(const fs::path& path, bool& exists) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing but reads as
  // empty; a status error counts as absent.
  exists = fs::exists(fs::symlink_status(path, ec));
  std::ostringstream bytes;
  if (std::ifstream in(path, std::ios::binary); exists && in)
    bytes << in.rdbuf();
  return bytes.str();
}

// The bytes of a pattern with every address given as "$00000000".
std::string AsIfAddressed(const Pattern& pattern) {
  // Gives each address segment the "$"-prefixed shape of a real address, so ReportAddressLines
  // counts expected and actual frame lines alike.
  std::string bytes;
  for (const Segment& s : pattern)
    bytes += s.kind == Segment::Kind::kAddress ? "$00000000" : s.text;
  return bytes;
}

}  // namespace

Verdict Judge(const Case& c, Mode mode, const RunResult& result,
              const std::vector<FileState>& files) {
  Verdict v;
  std::ostringstream out;
  auto fail = [&](const std::string& line) {
    v.passed = false;
    out << kIndent << line << '\n';
  };
  // A program that never started leaves nothing to compare, so its start error is the only detail,
  // and output and files are skipped.
  if (!result.start_error.empty()) {
    fail(result.start_error);
    v.details = out.str();
    return v;
  }

  // At most one of these is reported: a timeout wins over the signal that ended the run, and the
  // exit code is checked only for a run with no signal.
  if (result.timed_out)
    fail("timed out; the program's process group was killed");
  else if (result.signal != 0)
    fail("killed by signal " + DescribeSignal(result.signal));
  else if (result.exit_code != c.exit_code)
    fail("exit code " + std::to_string(result.exit_code) + ", expected " +
         std::to_string(c.exit_code));

  const MatchResult m = Match(c.ExpectedOutput(mode), result.output);
  if (!m.ok) {
    // Labels are bound in order, so a missing or extra frame line shifts
    // every label after it onto another frame; say so plainly.
    const int want = ReportAddressLines(AsIfAddressed(c.ExpectedOutput(mode)));
    const int got = ReportAddressLines(result.output);
    // Both counts must exist (not -1). For example, 3 actual lines against 4 expected adds the
    // count line first; with equal counts, only the byte difference is shown.
    if (want >= 0 && got >= 0 && want != got)
      fail("the run-time error report has " + std::to_string(got) +
           " address lines, the transcript expects " + std::to_string(want));
    fail("stdout differs:");
    out << DescribeMismatch(c.ExpectedOutput(mode), result.output, m,
                            kIndent + "  ");
  }

  // Each file is looked up in c.after by name; a name not found there is an "after-missing" file
  // and must not exist.
  for (const FileState& f : files) {
    const std::string name = ShowName(f.name);
    const auto want = std::ranges::find_if(
        c.after, [&](const FileBody& b) { return b.name == f.name; });
    if (want == c.after.end()) {  // an "after-missing" file
      if (f.exists) fail("file " + name + " exists, but should not");
      continue;
    }
    if (!f.exists) {
      fail("file " + name + " is missing");
      continue;
    }
    const Pattern expected = LiteralPattern(want->bytes);
    const MatchResult fm = Match(expected, f.bytes);
    if (!fm.ok) {
      fail("file " + name + " differs:");
      out << DescribeMismatch(expected, f.bytes, fm, kIndent + "  ");
    }
  }

  // stderr is shown only for a failing run, so a passing verdict keeps empty details.
  if (!v.passed && !result.errors.empty()) {
    out << kIndent << "stderr:\n"
        << ShowBytes(result.errors, kIndent + "  ", kStderrLines);
  }
  v.details = out.str();
  return v;
}

Outcome RunInFreshDirectory(const Case& c, Mode mode, RunRequest request,
                            const PrepareRun& prepare) {
  Outcome outcome;
  // An empty path means the directory could not be made, and scratch.error says why.
  const ScratchDir scratch = MakeScratchDir();
  if (scratch.path.empty()) {
    outcome.setup_error = scratch.error;
    return outcome;
  }
  const fs::path dir = scratch.path;
  for (const FileBody& f : c.files) {
    std::ofstream file(dir / f.name, std::ios::binary);
    file << f.bytes;
    // A file that cannot be written stops setup there; the directory is still removed below.
    if (!file.flush()) {
      outcome.setup_error = "cannot create file " + ShowName(f.name);
      break;
    }
    // A negative mode keeps the default permissions. The mode is applied after the bytes are
    // written, so a read-only mode does not block the write.
    if (f.mode >= 0)
      fs::permissions(dir / f.name, static_cast<fs::perms>(f.mode));
  }
  request.work_dir = dir.string();
  request.input = c.input;
  request.mode = mode;
  request.heap_limit = c.heap_limit;
  // prepare runs only once every file is written; a non-empty return aborts the run like a setup
  // error.
  if (outcome.setup_error.empty() && prepare)
    outcome.setup_error = prepare(request);
  if (outcome.setup_error.empty()) {
    outcome.result = RunProgram(request);
    // The "after" files come first, then the "after-missing" ones, and each is read while the
    // directory still exists.
    for (const FileBody& f : c.after)
      outcome.files.push_back({f.name, false, {}});
    for (const std::string& name : c.after_missing)
      outcome.files.push_back({name, false, {}});
    for (FileState& f : outcome.files)
      f.bytes = ReadFile(dir / f.name, f.exists);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return outcome;
}

Outcome RunInFreshDirectory(const Case& c, Mode mode, const Target& target,
                            std::chrono::milliseconds timeout) {
  RunRequest request;
  // For example, bin_dir "out", suffix ".exe" and program "p" give "<current
  // directory>/out/p.exe".
  request.program =
      (fs::absolute(target.bin_dir) / (c.program + target.suffix)).string();
  request.emulator = target.emulator;
  request.timeout = timeout;
  return RunInFreshDirectory(c, mode, std::move(request));
}

// Describes a run that ended normally with exit code 1 before writing any stdout; stderr may still
// hold something.
bool LooksUnstarted(const Case& c, Mode mode, const RunResult& result) {
  const bool unstarted = result.start_error.empty() && !result.timed_out &&
                         result.signal == 0 && result.exit_code == 1 &&
                         result.output.empty();
  // A case that itself expects exit code 1 and empty output is never taken as unstarted.
  const bool expected =
      c.exit_code == 1 && Match(c.ExpectedOutput(mode), "").ok;
  return unstarted && !expected;
}

Verdict RunCase(const Case& c, Mode mode, const Target& target,
                std::chrono::milliseconds timeout) {
  Outcome o = RunInFreshDirectory(c, mode, target, timeout);
  std::string retried;
  // The retry happens at most once, only under an emulator and only after successful setup; the
  // second outcome replaces the first.
  if (!target.emulator.empty() && o.setup_error.empty() &&
      LooksUnstarted(c, mode, o.result)) {
    retried = kIndent +
              "retried: the emulator did not start the program (exit code 1 "
              "before any output)\n";
    if (!o.result.errors.empty())
      retried += kIndent + "stderr of that run:\n" +
                 ShowBytes(o.result.errors, kIndent + "  ", kStderrLines);
    o = RunInFreshDirectory(c, mode, target, timeout);
  }
  // A setup error fails the case with that error as its only detail.
  Verdict v = o.setup_error.empty()
                  ? Judge(c, mode, o.result, o.files)
                  : Verdict{false, kIndent + o.setup_error + '\n', {}};
  v.retried = std::move(retried);
  return v;
}

int ReportAddressLines(std::string_view bytes) {
  std::size_t at = bytes.find("Runtime error ");
  if (at == std::string_view::npos) return -1;
  int lines = 0;
  // Counts consecutive lines starting with "  $" after the report line. For example, the report
  // line, then "  $00401000", "  $00402000" and a blank line, gives 2. Only CRLF line ends are
  // seen, and a report with no such line gives 0.
  for (at = bytes.find("\r\n", at); at != std::string_view::npos;
       at = bytes.find("\r\n", at)) {
    at += 2;
    if (!bytes.substr(at).starts_with("  $")) break;
    ++lines;
  }
  return lines;
}

}  // namespace transcript
