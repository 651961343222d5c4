#include "fuzz/sweep_files.h"

#include <cstdio>
#include <cstdlib>

namespace sweep {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of a field of the given width: blanks are put in front only up
// to the width, so a field with blanks has exactly that width and one
// without is at least as wide. Empty when the field is not laid out so.
std::string_view FieldText(std::string_view field, std::size_t width) {
  const std::size_t blanks = field.find_first_not_of(' ');
  if (blanks == std::string_view::npos) return {};
  if (blanks > 0 ? field.size() != width : field.size() < width) return {};
  return field.substr(blanks);
}

// Whether the text is a 16-bit integer as written: an optional "-" and
// digits without leading zeros.
bool IsInteger16(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 5) return false;
  for (char c : digits)
    if (!IsDigit(c)) return false;
  if (digits.size() > 1 && digits[0] == '0') return false;
  if (digits == "0" && text.starts_with('-')) return false;
  const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
  return value >= -32768 && value <= 32767;
}

// Whether the text is a real written with 2 decimals: fixed form, or the
// exponent form of 16 digits that values of 1e36 and more take.
bool IsRealWith2Decimals(std::string_view text) {
  std::string_view body = text;
  if (body.starts_with('-')) body.remove_prefix(1);
  const std::size_t point = body.find('.');
  if (point != std::string_view::npos &&
      body.find('E') == std::string_view::npos) {
    const std::string_view integer = body.substr(0, point);
    const std::string_view decimals = body.substr(point + 1);
    if (integer.empty() || integer.size() > 36 || decimals.size() != 2)
      return false;
    if (integer.size() > 1 && integer[0] == '0') return false;
    for (char c : integer)
      if (!IsDigit(c)) return false;
    return IsDigit(decimals[0]) && IsDigit(decimals[1]);
  }
  // " d.dddddddddddddddE+ddd" or "-d.dddddddddddddddE+ddd", 36 to 308.
  if (text.size() != 23 || (text[0] != ' ' && text[0] != '-')) return false;
  for (std::size_t i = 1; i < 23; ++i) {
    const char expected = i == 2 ? '.' : i == 18 ? 'E' : i == 19 ? '+' : '0';
    if (expected == '0' ? !IsDigit(text[i]) : text[i] != expected) return false;
  }
  const int exponent = std::atoi(std::string(text.substr(20)).c_str());
  return text[1] != '0' && exponent >= 36 && exponent <= 308;
}

// Whether the bytes can be an identifier read from a line: no line end,
// Ctrl+Z or zero byte ends a string read.
bool IsIdentifier(std::string_view text) {
  if (text.size() > 10) return false;
  for (char c : text)
    if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0') return false;
  return true;
}

// A goods line: count in 4, price in 12 with 2 decimals, identifier in 11.
bool IsGoodsLine(std::string_view line) {
  if (line.size() < 4 + 12 + 11) return false;
  const std::string_view identifier = line.substr(line.size() - 11);
  if (identifier[0] != ' ' || !IsIdentifier(identifier.substr(1))) return false;
  const std::string_view numbers = line.substr(0, line.size() - 11);
  // The count and the price touch when either is wider than its field, so
  // every split between them is tried.
  for (std::size_t split = 4; split + 12 <= numbers.size(); ++split) {
    const std::string_view count = FieldText(numbers.substr(0, split), 4);
    const std::string_view price = numbers.substr(split);
    // The exponent form brings its own sign position blank.
    const std::string_view priceText =
        price.size() == 23 && price[0] == ' ' ? price : FieldText(price, 12);
    if (IsInteger16(count) && IsRealWith2Decimals(priceText)) return true;
  }
  return false;
}

// A disk line: capacity in 4, one blank, the identifier as stored.
bool IsDiskLine(std::string_view line) {
  std::size_t end = line.find_first_not_of(' ');
  if (end == std::string_view::npos) return false;
  if (line[end] == '-') ++end;
  while (end < line.size() && IsDigit(line[end])) ++end;
  const std::string_view capacity = FieldText(line.substr(0, end), 4);
  return IsInteger16(capacity) && end < line.size() && line[end] == ' ' &&
         IsIdentifier(line.substr(end + 1));
}

std::string CheckLines(std::string_view content,
                       bool (*isLine)(std::string_view), const char* what) {
  std::string problem;
  const std::vector<std::string_view> lines = WholeLines(content, problem);
  if (!problem.empty()) return problem;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isLine(lines[i]))
      return "line " + std::to_string(i + 1) + " is not " + what;
  }
  return {};
}

std::string LineEnd(Random& random) {
  return random.Percent(90) ? "\r\n" : "\n";
}

// Ends a sample in one of the odd ways files end: blank lines, a Ctrl+Z
// with bytes after it, no final line end, bytes changed.
std::string Roughen(Random& random, std::string text) {
  if (random.Percent(10)) text += random.Percent(50) ? "\r\n" : "   \r\n\r\n";
  if (random.Percent(5)) text += "\x1A" + RandomWord(random);
  if (random.Percent(10) && !text.empty()) text.pop_back();
  if (random.Percent(15)) text = Mutate(random, text, {});
  return text;
}

std::string Number(Random& random, long lo, long hi) {
  return random.Percent(90) ? std::to_string(random.Between(lo, hi))
                            : SpecialNumber(random);
}

std::string Price(Random& random) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random.Below(3)),
                static_cast<double>(random.Between(0, 10000000)) / 100);
  return random.Percent(90) ? text : SpecialNumber(random);
}

std::string Identifier(Random& random) {
  std::string id = RandomWord(random);
  if (random.Percent(20)) id += " " + RandomWord(random);
  id.resize(std::min<std::size_t>(id.size(), 10));
  return id;
}

std::size_t LineCount(Random& random, std::size_t usual, std::size_t rare) {
  return random.Below(random.Percent(95) ? usual : rare);
}

// A sample of a line-by-line file: `line` gives each line's text; the
// number of lines is below `usual` mostly and below `rare` now and then.
template <class Line>
std::string SampleLines(Random& random, std::size_t usual, std::size_t rare,
                        Line line) {
  std::string text;
  const std::size_t lines = LineCount(random, usual, rare);
  for (std::size_t i = 0; i < lines; ++i) {
    text += line();
    text += LineEnd(random);
  }
  return Roughen(random, text);
}

// vonat.txt: speed, price, sleeping-car mark and the identifier.
std::string SampleTrains(Random& random) {
  return SampleLines(random, 12, 40000, [&] {
    return Number(random, 0, 300) + " " + Price(random) + " " +
           Number(random, 0, 2) + " " + Identifier(random);
  });
}

// hdd.TXT: capacity in a field of 4, a blank, the identifier.
std::string SampleDisks(Random& random) {
  return SampleLines(random, 22, 60, [&] {
    char capacity[32];
    std::snprintf(capacity, sizeof capacity, "%4ld",
                  static_cast<long>(random.Between(-32768, 32767)));
    return (random.Percent(95) ? capacity : SpecialNumber(random)) + " " +
           Identifier(random);
  });
}

// aruk.txt: count in 4, price in 12 with 2 decimals, identifier in 11.
std::string SampleGoods(Random& random) {
  return SampleLines(random, 8, 40, [&] {
    char line[128];
    std::snprintf(line, sizeof line, "%4ld%12.2f%11s",
                  static_cast<long>(random.Between(-32768, 32767)),
                  static_cast<double>(random.Between(0, 10000000)) / 100,
                  Identifier(random).c_str());
    return std::string(line);
  });
}

int DiskReadBackExit(std::string_view content) {
  std::string problem;
  // The list holds 20 disks; the 21st line stops the reading with 201.
  return WholeLines(content, problem).size() <= 20 ? 0 : 201;
}

}  // namespace

std::vector<std::string_view> WholeLines(std::string_view content,
                                         std::string& problem) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      problem = "the last line has no line end";
      return {};
    }
    if (content.substr(end, 2) != "\r\n") {
      problem = "line " + std::to_string(lines.size() + 1) +
                " ends in a lone CR or LF";
      return {};
    }
    lines.push_back(content.substr(0, end));
    content.remove_prefix(end + 2);
  }
  return lines;
}

std::string CheckGoodsFile(std::string_view content) {
  return CheckLines(content, IsGoodsLine,
                    "a count in 4, a price in 12 with 2 decimals and an "
                    "identifier in 11");
}

std::string CheckDiskFile(std::string_view content) {
  return CheckLines(content, IsDiskLine,
                    "a capacity in 4, a blank and an identifier of at most "
                    "10 characters");
}

std::string CheckIntegerFile(std::string_view content) {
  if (content.size() % 2 != 0)
    return "its length " + std::to_string(content.size()) +
           " is not a whole number of 16-bit elements";
  return {};
}

const std::vector<DataFile>& DataFilesOf(std::string_view program) {
  static const std::vector<DataFile> none;
  static const std::vector<DataFile> goods = {
      {"aruk.txt", true, CheckGoodsFile, SampleGoods, {}, nullptr}};
  static const std::vector<DataFile> trains = {
      {"vonat.txt", false, nullptr, SampleTrains, {}, nullptr}};
  static const std::vector<DataFile> disks = {
      // Choice 2 reads the file and lists it, choice 4 ends the program.
      {"hdd.TXT", true, CheckDiskFile, SampleDisks, "2\n\n4\n\n",
       DiskReadBackExit}};
  static const std::vector<DataFile> numbers = {
      {"", true, CheckIntegerFile, nullptr, {}, nullptr}};
  if (program == "aruk") return goods;
  if (program == "railstat") return trains;
  if (program == "diskmenu") return disks;
  if (program == "signcount") return numbers;
  return none;
}

}  // namespace sweep
