#include "tools/bridge/line_editor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Readline's header needs the C standard I/O declarations first.
#include <readline/history.h>
#include <readline/readline.h>

#include <cstdio>

#include "tools/bridge/convert.h"
#include "tools/bridge/keys.h"

namespace bridge {

LineEditor* LineEditor::current_ = nullptr;

namespace {

constexpr int kCtrlC = 0x03;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlZ = 0x1A;
constexpr char kInterrupt = '\x03';  // the program terminal's VINTR
constexpr char kEndOfFile = '\x04';  // and its VEOF

// The bridge sets the terminal's modes itself, once for the whole run;
// Readline is only told that what it writes is seen.
void KeepTerminal(int) { rl_tty_set_echoing(1); }
void LeaveTerminal() {}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A finished line holds only text: a control character that got into it
// (Readline inserts some on request) would act on the program's terminal
// or be a piece of an escape sequence.
std::string TextOnly(std::string_view line) {
  std::string text;
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\t' || (b >= 0x20 && b != 0x7F)) text += c;
  }
  return text;
}

void BindKeys(rl_command_func_t* interrupt, rl_command_func_t* end_of_input,
              rl_command_func_t* ctrl_z) {
  rl_bind_keyseq(std::string(key::kUp).c_str(), rl_get_previous_history);
  rl_bind_keyseq(std::string(key::kDown).c_str(), rl_get_next_history);
  rl_bind_keyseq(std::string(key::kLeft).c_str(), rl_backward_char);
  rl_bind_keyseq(std::string(key::kRight).c_str(), rl_forward_char);
  rl_bind_keyseq(std::string(key::kHome).c_str(), rl_beg_of_line);
  rl_bind_keyseq(std::string(key::kEnd).c_str(), rl_end_of_line);
  rl_bind_keyseq(std::string(key::kDelete).c_str(), rl_delete);
  rl_bind_key(0x7F, rl_rubout);
  rl_bind_key(0x08, rl_rubout);
  rl_bind_key('\r', rl_newline);
  rl_bind_key('\n', rl_newline);
  rl_bind_key('\t', rl_insert);  // no completion of file names
  rl_bind_key(kCtrlC, interrupt);
  rl_bind_key(kCtrlD, end_of_input);
  rl_bind_key(kCtrlZ, ctrl_z);
  // Quoting would put any key's bytes into the line.
  rl_unbind_key(0x16);  // Ctrl+V
  rl_unbind_key(0x11);  // Ctrl+Q
}

}  // namespace

LineEditor::LineEditor(std::string& to_program) : to_program_(to_program) {
  current_ = this;
  rl_readline_name = "cp852term";
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_catch_signals = 0;
  rl_catch_sigwinch = 0;
  rl_change_environment = 0;  // the program keeps its own LINES and COLUMNS
  rl_prep_term_function = KeepTerminal;
  rl_deprep_term_function = LeaveTerminal;
  rl_getc_function = NextKey;
  rl_input_available_hook = KeysWaiting;
  rl_callback_handler_install("", OnLine);
  BindKeys(OnInterrupt, OnEndOfInputKey, OnCtrlZ);
}

LineEditor::~LineEditor() {
  rl_replace_line("", 1);
  rl_clear_visible_line();
  Redraw();
  rl_callback_handler_remove();
  std::fflush(rl_outstream);
  clear_history();
  current_ = nullptr;
}

void LineEditor::Type(std::string_view keys) {
  keys_.append(keys);
  while (next_ < keys_.size()) rl_callback_read_char();
  keys_.clear();
  next_ = 0;
  std::fflush(rl_outstream);
}

bool LineEditor::Show(std::string_view text) {
  prompt_.append(text);
  const std::size_t cut = prompt_.rfind('\n');
  rl_clear_visible_line();
  std::fflush(rl_outstream);
  bool shown = true;
  if (cut != std::string::npos) {
    shown =
        WriteAll(STDOUT_FILENO, std::string_view(prompt_).substr(0, cut + 1));
    prompt_.erase(0, cut + 1);
  }
  Redraw();
  return shown && !std::ferror(rl_outstream);
}

void LineEditor::Resize() {
  rl_resize_terminal();
  std::fflush(rl_outstream);
}

// Draws the prompt and the line from the start of the cursor's screen
// line, which the caller has cleared.
void LineEditor::Redraw() {
  rl_set_prompt(prompt_.c_str());
  rl_on_new_line();
  rl_redisplay();
  std::fflush(rl_outstream);
}

// The line on the screen is finished: what comes next starts below it, and
// the program's prompt on it is no longer Readline's to redraw.
void LineEditor::StartNewLine() {
  prompt_.clear();
  rl_set_prompt("");
  std::fflush(rl_outstream);
}

void LineEditor::Accept(std::string_view line) {
  if (!line.empty() && line[0] == kCtrlZ) {
    EndInput();
    return;
  }
  if (!line.empty()) add_history(std::string(line).c_str());
  to_program_ += ToCp852(TextOnly(line));
  to_program_ += '\n';
}

// The program's terminal takes Ctrl+D at the start of a line as end of
// input; the bridge hands on whole lines only, so every line is at its
// start.
void LineEditor::EndInput() { to_program_ += kEndOfFile; }

// Readline takes one byte per call of rl_callback_read_char, or more only
// while KeysWaiting says they are there, so the keys never run out here.
int LineEditor::NextKey(std::FILE*) {
  LineEditor* self = current_;
  if (self->next_ >= self->keys_.size()) return EOF;
  return static_cast<unsigned char>(self->keys_[self->next_++]);
}

int LineEditor::KeysWaiting() {
  return current_->next_ < current_->keys_.size();
}

// Enter, or Ctrl+D on an empty line (null): Readline has moved below the
// line for Enter, not for Ctrl+D.
void LineEditor::OnLine(char* line) {
  LineEditor* self = current_;
  if (line == nullptr) {
    rl_crlf();
    self->EndInput();
  } else {
    self->Accept(line);
    std::free(line);
  }
  self->StartNewLine();
}

// Ctrl+C: the line is dropped, shown as a console shows it, and the
// program interrupted at once; the lines it has not read yet are dropped
// with it, as its terminal does with its own.
int LineEditor::OnInterrupt(int, int) {
  LineEditor* self = current_;
  rl_end_of_line(1, 0);
  rl_redisplay();
  std::fputs("^C", rl_outstream);
  rl_crlf();
  rl_replace_line("", 1);
  self->StartNewLine();
  rl_on_new_line();
  self->to_program_.assign(1, kInterrupt);
  return 0;
}

// Ctrl+D deletes the character under the cursor, and on an empty line
// ends the input (when Readline has not taken it so already).
int LineEditor::OnEndOfInputKey(int count, int key) {
  if (rl_end > 0) return rl_delete(count, key);
  LineEditor* self = current_;
  rl_crlf();
  self->EndInput();
  self->StartNewLine();
  rl_on_new_line();
  return 0;
}

// Ctrl+Z is kept, and shown as ^Z, only at the start of an empty line,
// where it and Enter end the input.
int LineEditor::OnCtrlZ(int, int) {
  if (rl_end > 0) return rl_ding();
  return rl_insert_text("\x1A") > 0 ? 0 : 1;
}

}  // namespace bridge
