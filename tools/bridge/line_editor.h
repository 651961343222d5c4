// The line being typed, edited on the user's terminal with GNU Readline
// before the program sees any of it, as a console edits a line in place.
//
// Readline keeps the line and its history and draws it; the text after the
// program's last line end (its prompt) is Readline's prompt, so that it
// stays in place while the line is edited and is redrawn with it. Output
// that arrives meanwhile is written above the line, which is then redrawn.
// The program gets only finished lines, in code page 852 with a line end,
// and the two keys that act on its terminal: Ctrl+C (interrupt) and end of
// input.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace bridge {

class LineEditor {
 public:
  // Takes over standard input and output, which must be the user's
  // terminal, already in raw mode. What the program is to get is appended
  // to `to_program`. One editor at a time.
  explicit LineEditor(std::string& to_program);
  // Leaves the screen with the program's output and nothing of an
  // unfinished line.
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Keys the user typed, as the key filter hands them on: text, control
  // characters and the editing keys' escape sequences.
  void Type(std::string_view keys);

  // The program's output, as UTF-8. False when the terminal took no more.
  bool Show(std::string_view text);

  // The user's terminal changed its size.
  void Resize();

 private:
  static int NextKey(std::FILE*);
  static int KeysWaiting();
  static void OnLine(char* line);
  static int OnInterrupt(int count, int key);
  static int OnEndOfInputKey(int count, int key);
  static int OnCtrlZ(int count, int key);

  void Accept(std::string_view line);
  void EndInput();
  void StartNewLine();
  void Redraw();

  std::string& to_program_;
  std::string keys_;      // typed keys Readline has yet to read
  std::size_t next_ = 0;  // the next of them
  std::string prompt_;    // the program's output after its last line end

  static LineEditor* current_;
};

}  // namespace bridge
