// Text files: the record shared by the console and disk files, and the item
// operations that Write/WriteLn/Read/ReadLn are built from. Every operation
// does nothing while an I/O error is pending and reports its own failures by
// setting the pending error; the caller's I/O check turns that into a
// run-time error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/platform.h"
#include "runtime/realfmt.h"

namespace rt {

// The states of a file variable. Typed files are open for both reading and
// writing (InOut).
enum class FileMode : std::uint8_t { Unassigned, Closed, Input, Output, InOut };

inline constexpr std::size_t kTextBufferSize = 256;
inline constexpr char kCtrlZ = 26;

struct Text {
  platform::Handle handle = platform::kNoHandle;
  FileMode mode = FileMode::Unassigned;
  // Output to a console is written out at the end of every statement.
  bool flushEachStatement = false;
  std::uint16_t pos = 0;
  std::uint16_t end = 0;
  std::array<char, kTextBufferSize> buffer{};
  std::array<char, 256> name{};  // zero-terminated, at most 255 characters
  Text* nextOpen = nullptr;       // the chain of open disk text files
};

// The standard text files, open from the start of the program.
extern Text Input;
extern Text Output;
extern Text StdOut;
extern Text ErrOutput;
extern Text StdErr;

// Binds the standard text files to the standard handles.
void OpenStandardFiles();

// The pending I/O error for an operating-system error code: 19 to 31 become
// 150 to 162, a sharing violation, a directory that is not empty and a file
// that exists become access denied (5); the rest pass unchanged.
std::uint16_t IOErrorCode(std::uint16_t osError);

// Binding, opening and closing. Assign sets the name (at most 255
// characters) and leaves the file closed; Reset opens it for input (an empty
// name is standard input), Rewrite creates or empties it for output (an empty
// name is standard output). An open file is closed first; a file never
// assigned gives 102; a failed open leaves it closed with the mapped code.
void AssignText(Text& f, std::string_view name);
void OpenText(Text& f, FileMode mode);
// Writes out an output file's buffer and closes it; 103 when not open.
void CloseText(Text& f);
// Writes out the buffers of disk text files still open for output.
void FlushOpenTextFiles();

// Output items. A width of 0 or less adds no blanks.
void WriteString(Text& f, std::string_view s, int width = 0);
void WriteChar(Text& f, char c, int width = 0);
void WriteInteger(Text& f, std::int32_t value, int width = 0);
void WriteReal(Text& f, Extended value, int width, int decimals,
               RealKind kind);
void WriteLineEnd(Text& f);
// The end of a Write or WriteLn statement: a console gets its text now.
void EndStatement(Text& f);
// Writes the buffer out; a short or failed write sets error 101.
void FlushBuffer(Text& f);

// Input items.
std::int32_t ReadInteger(Text& f);
Extended ReadReal(Text& f);
// Fills dest with at most `capacity` bytes of the current line; returns the
// count taken.
std::size_t ReadString(Text& f, char* dest, std::size_t capacity);
char ReadChar(Text& f);
// The end of ReadLn: discards the rest of the line and its line end.
void ReadLineEnd(Text& f);

// The end test of a text file open for input: true when no byte is left or
// the next one is Ctrl+Z. It consumes nothing (but may wait for a console
// line). True while an I/O error is pending; 104 for a file open for output,
// 103 for a closed one.
bool EofText(Text& f);

}  // namespace rt
