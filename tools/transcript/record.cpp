/*
 * Turns a run's outcome into case-file text. LabelReportAddresses splits the output into CR LF
 * lines and passes each one through a Labeller, which builds the Pattern. Lines inside a run-time
 * error report have their eight-digit "$" addresses swapped for labels, and all other text stays
 * literal bytes. RecordCase checks the runs, writes one or more stdout sections from those
 * patterns, and then adds the exit code and file sections of the first run.
 */
#include "tools/transcript/record.h"

#include <map>

namespace transcript {
namespace {

constexpr std::string_view kReportStart = "Runtime error ";
constexpr std::string_view kAddressLineStart = "  $";
// Addresses are exactly eight digits, and IsHexDigits accepts only uppercase A to F.
constexpr std::size_t kDigits = 8;

bool IsHexDigits(std::string_view s) {
  if (s.size() != kDigits) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Names labels in order: A ... Z, then A26, A27 ...
std::string LabelName(std::size_t index) {
  // For example, index 0 gives "A", 25 gives "Z" and 26 gives "A26".
  if (index < 26) return std::string(1, static_cast<char>('A' + index));
  std::string name = "A";
  name += std::to_string(index);
  return name;
}

class Labeller {
 public:
  explicit Labeller(Pattern& out) : out_(out) {}
  void Bytes(std::string_view bytes) {
    if (bytes.empty()) return;
    // Consecutive byte runs go into one kBytes segment, so a line split around an address rejoins
    // the text that follows it.
    if (out_.empty() || out_.back().kind != Segment::Kind::kBytes)
      out_.push_back({Segment::Kind::kBytes, {}});
    out_.back().text += bytes;
  }
  void Address(std::string_view digits) {
    // Each distinct address is named by the order it first appears: the first new address gets A,
    // the second gets B, and a repeated address reuses its label.
    const auto [it, fresh] = names_.try_emplace(std::string(digits), "");
    if (fresh) it->second = LabelName(names_.size() - 1);
    out_.push_back({Segment::Kind::kAddress, it->second});
  }

 private:
  Pattern& out_;
  std::map<std::string, std::string> names_;
};

// The address that starts at `at` ("$" and eight digits), if there is one.
bool AddressAt(std::string_view line, std::size_t at) {
  // substr stops at the end of the line, so an address cut off at the end of the line fails the
  // length check in IsHexDigits and stays literal.
  return at < line.size() && line[at] == '$' &&
         IsHexDigits(line.substr(at + 1, kDigits));
}

void PutLine(Labeller& out, std::string_view line, std::size_t address_at) {
  if (!AddressAt(line, address_at)) {
    out.Bytes(line);
    return;
  }
  out.Bytes(line.substr(0, address_at));
  out.Address(line.substr(address_at + 1, kDigits));
  // The rest of the line, including its CR LF, stays literal.
  out.Bytes(line.substr(address_at + 1 + kDigits));
}

void AddFileSection(std::string& text, const FileState& f) {
  if (!f.exists) {
    text += "--- after-missing " + f.name + "\n";
    return;
  }
  text += "--- after " + f.name + "\n";
  for (const std::string& line : Render(LiteralPattern(f.bytes)).lines)
    text += line + "\n";
}

void AddOutput(std::string& text, const std::string& header,
               const Pattern& output) {
  text += header + "\n";
  for (const std::string& line : Render(output).lines) text += line + "\n";
}

}  // namespace

Pattern LabelReportAddresses(std::string_view output) {
  Pattern pattern;
  Labeller out(pattern);
  bool in_report = false;
  std::size_t start = 0;
  while (start < output.size()) {
    // Each line keeps its CR LF terminator. A final line without one runs to the end of the
    // output.
    std::size_t end = output.find("\r\n", start);
    end = end == std::string_view::npos ? output.size() : end + 2;
    const std::string_view line = output.substr(start, end - start);
    const std::size_t report = line.find(kReportStart);
    if (report != std::string_view::npos) {
      const std::size_t at = line.find(" at $", report);
      // at + 4 is the position of the '$'. With no " at $", the position is the line's length, so
      // the line stays literal.
      PutLine(out, line, at == std::string_view::npos ? line.size() : at + 4);
      in_report = true;
    } else if (in_report && line.starts_with(kAddressLineStart)) {
      PutLine(out, line, kAddressLineStart.size() - 1);
    } else {
      out.Bytes(line);
      in_report = false;
    }
    start = end;
  }
  return pattern;
}

std::string RecordCase(const Case& c,
                       const std::vector<std::pair<Mode, Outcome>>& runs) {
  std::string text = "== case: " + c.name + "\n";
  for (const auto& [mode, o] : runs) {
    const std::string label = std::string(" [") + ModeName(mode) + "]";
    // A setup error is reported before a start error. The first run that was not made, or did not
    // exit by itself, replaces the whole record.
    const std::string& not_run =
        !o.setup_error.empty() ? o.setup_error : o.result.start_error;
    if (!not_run.empty())
      return text.append("# not run")
          .append(label)
          .append(": ")
          .append(not_run)
          .append("\n");
    if (o.result.timed_out || o.result.signal != 0)
      return text.append("# did not exit by itself").append(label).append("\n");
  }
  if (runs.empty()) return text;
  bool same = true;
  for (const auto& run : runs)
    same = same && run.second.result.output == runs[0].second.result.output;
  if (same) {
    AddOutput(text, "--- stdout",
              LabelReportAddresses(runs[0].second.result.output));
  } else {
    for (const auto& [mode, o] : runs)
      AddOutput(text, std::string("--- stdout ") + ModeName(mode),
                LabelReportAddresses(o.result.output));
  }
  const Outcome& first = runs[0].second;
  text += "--- exit " + std::to_string(first.result.exit_code) + "\n";
  for (const FileState& f : first.files) AddFileSection(text, f);
  return text;
}

}  // namespace transcript
