// A course program started as a child process with its standard streams set
// up as a test needs them, so that it can be stopped or hindered from
// outside and its end observed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace stops {

// What the child's standard input or output is.
enum class Stream {
  kPipe,      // a pipe whose other end the test holds
  kTerminal,  // a pseudo-terminal (input and output both), the test holds
              // the master side
  kClosed,    // no descriptor at all
  kFull,      // /dev/full: every write fails with a full disk
  kBroken,    // a pipe whose reading end is already closed
};

struct Setup {
  std::string program;
  std::string work_dir;
  Stream input = Stream::kPipe;
  Stream output = Stream::kPipe;
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes; -1 for none
};

class Child {
 public:
  explicit Child(const Setup& setup);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Sends bytes to its standard input (the pipe or the terminal).
  void Type(const std::string& bytes);
  // Closes our end of its input pipe: the end of its input.
  void EndInput();
  // Closes the terminal's master side, as closing a terminal window does.
  void HangUp();

  // Waits until it waits for input with all sent input read, at most 10 s.
  bool WaitUntilReading();
  // Reads the terminal until `text` has appeared `count` times in total.
  bool WaitForText(const std::string& text, int count);

  // Waits for it to end (killing it after 10 s); the wait status, -1 when
  // it had to be killed.
  int Wait();
  // Everything it wrote to standard output so far (the pipe is drained).
  const std::string& Output();

  pid_t pid() const { return pid_; }

 private:
  void Drain(int timeout_ms);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string output_text_;
};

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace stops
