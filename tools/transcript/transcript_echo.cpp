// transcript_echo: a tiny console program for testing the transcript runner.
// It reads commands line by line, after a prompt, and answers the way the
// course programs do: code page 852 text with CR LF line ends.
//
//   say TEXT          writes TEXT
//   hu                writes a fixed line of accented Hungarian text
//   where             writes "terminál" when stdin and stdout are a terminal,
//                     "cső" otherwise
//   err TEXT          writes TEXT to standard error
//   write NAME TEXT   creates file NAME holding TEXT and a line end
//   cat NAME          writes the content of file NAME
//   rm NAME           removes file NAME
//   alloc N           takes N bytes of heap, in a step of at least 4 MiB from
//                     the system as the course programs' runtime does:
//                     writes "kész", or "nincs memória" when none is had
//   addr              writes a run-time error report with code addresses
//   exit N            ends with exit code N
//   crash             ends by SIGSEGV
//   hang              never ends
// At end of input it writes "Vége." and ends with exit code 0.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "runtime/cp852.h"

using rt::operator""_cp;

namespace {

void Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(1, bytes.data(), bytes.size());
    if (n <= 0) std::exit(3);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PutLine(std::string_view bytes) {
  Put(bytes);
  Put("\r\n");
}

// One line without its LF; a last line may lack it. Reads in blocks, as a
// console runtime does: on a terminal one read returns one line, and a line
// ended by Ctrl+D comes without LF, so end of file needs a second Ctrl+D.
std::optional<std::string> ReadLine() {
  static char buffer[4096];
  static std::size_t start = 0, end = 0;
  std::string line;
  while (true) {
    if (start == end) {
      const ssize_t n = ::read(0, buffer, sizeof buffer);
      if (n <= 0) {
        if (line.empty()) return std::nullopt;
        return line;
      }
      start = 0;
      end = static_cast<std::size_t>(n);
    }
    const char c = buffer[start++];
    if (c == '\n') return line;
    line += c;
  }
}

// Splits "word rest" at the first space.
std::pair<std::string, std::string> Split(const std::string& s) {
  const auto space = s.find(' ');
  if (space == std::string::npos) return {s, ""};
  return {s.substr(0, space), s.substr(space + 1)};
}

}  // namespace

int main() {
  while (true) {
    Put("Parancs> "_cp);
    const std::optional<std::string> line = ReadLine();
    if (!line) break;
    const auto [command, rest] = Split(*line);
    if (command == "say") {
      PutLine(rest);
    } else if (command == "hu") {
      PutLine("Árvíztűrő tükörfúrógép"_cp);
    } else if (command == "where") {
      if (::isatty(0) && ::isatty(1))
        PutLine("terminál"_cp);
      else
        PutLine("cső"_cp);
    } else if (command == "err") {
      std::fprintf(stderr, "%s\n", rest.c_str());
    } else if (command == "write") {
      const auto [name, text] = Split(rest);
      std::ofstream(name, std::ios::binary) << text << "\r\n";
    } else if (command == "cat") {
      std::ifstream in(rest, std::ios::binary);
      if (!in) {
        PutLine("nincs ilyen fájl"_cp);
        continue;
      }
      std::ostringstream content;
      content << in.rdbuf();
      Put(content.str());
    } else if (command == "rm") {
      std::remove(rest.c_str());
    } else if (command == "alloc") {
      const std::size_t size = std::strtoul(rest.c_str(), nullptr, 10);
      const std::size_t step = std::size_t{4} << 20;
      void* taken =
          mmap(nullptr, size > step ? size : step, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (taken != MAP_FAILED)
        PutLine("kész"_cp);
      else
        PutLine("nincs memória"_cp);
    } else if (command == "addr") {
      PutLine("Runtime error 207 at $0040ABCD");
      PutLine("  $0040ABCD");
      PutLine("  $00401000");
    } else if (command == "exit") {
      return std::atoi(rest.c_str());
    } else if (command == "crash") {
      ::raise(SIGSEGV);
    } else if (command == "hang") {
      while (true) ::pause();
    } else {
      PutLine("? " + *line);
    }
  }
  PutLine("");
  PutLine("Vége."_cp);
  return 0;
}
