// Text files over pipes for the runtime's tests: one that delivers given
// bytes as input, one that collects what is written.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include "runtime/system.h"
#include "runtime/textfile.h"

namespace rt::testing {

// Binds a text file, open for input, to a pipe that delivers `bytes` and
// then ends, as redirected standard input does. A thread of its own feeds
// the pipe, so the input may be longer than the pipe holds. The destructor
// closes the file's end, waits for the feeder and clears the pending error.
class InputPipe {
 public:
  InputPipe(Text& f, std::string bytes) : file_(f) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe for the test input";
      return;
    }
    feeder_ = std::thread(Feed, fds[1], std::move(bytes));
    f.handle = fds[0];
    f.mode = detail::FileMode::Input;
    f.pos = f.end = 0;
    InOutRes = 0;
  }
  ~InputPipe() {
    // A reader that stops early makes the feeder's next write fail.
    if (file_.handle >= 0) close(file_.handle);
    file_.handle = -1;
    if (feeder_.joinable()) feeder_.join();
    InOutRes = 0;
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;

 private:
  static void Feed(int fd, std::string bytes) {
    // The write to a pipe nobody reads any more fails here instead of
    // ending the test program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }

  Text& file_;
  std::thread feeder_;
};

// A test whose text file f_, once opened with Open, delivers the given
// bytes and then ends. Each Open replaces the previous input.
class InputPipeTest : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    input_.reset();
    f_ = Text{};
    input_.emplace(f_, bytes);
  }
  Text f_;

 private:
  std::optional<InputPipe> input_;
};

// A text file open for output into a pipe; Written() returns its bytes.
class CapturedText {
 public:
  CapturedText() {
    if (pipe(fds_) != 0) return;
    file_.handle = fds_[1];
    file_.mode = detail::FileMode::Output;
  }
  ~CapturedText() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  CapturedText(const CapturedText&) = delete;
  CapturedText& operator=(const CapturedText&) = delete;

  std::string Written() {
    detail::FlushBuffer(file_);
    close(fds_[1]);
    fds_[1] = -1;
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds_[0], buf, sizeof buf)) > 0)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  // Makes every later write fail, as when the reader has gone away.
  void CloseReader() {
    close(fds_[0]);
    fds_[0] = -1;
  }

  Text& file() { return file_; }

 private:
  Text file_;
  int fds_[2] = {-1, -1};
};

// Runs `statements` with Output bound to a pipe; returns what they wrote
// there.
template <class Statements>
std::string OutputOf(Statements statements) {
  CapturedText captured;
  const Text saved = Output;
  Output = captured.file();
  statements();
  captured.file() = Output;
  Output = saved;
  return captured.Written();
}

}  // namespace rt::testing
