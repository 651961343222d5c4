// Text files over pipes for the runtime's tests: one that delivers given
// bytes as input, one that collects what is written.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runtime/system.h"
#include "runtime/textfile.h"

namespace rt::testing {

// Binds f, open for input, to a pipe holding `bytes` and then its end.
inline void OpenInputPipe(Text& f, const std::string& bytes) {
  int fds[2];
  if (pipe(fds) != 0) return;
  if (write(fds[1], bytes.data(), bytes.size()) < 0) return;
  close(fds[1]);
  f.handle = fds[0];
  f.mode = FileMode::Input;
  f.pos = f.end = 0;
}

// A test whose text file f_, once opened with Open, delivers the given
// bytes and then ends, as redirected standard input does.
class InputPipeTest : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    OpenInputPipe(f_, bytes);
    InOutRes = 0;
  }
  void TearDown() override {
    close(f_.handle);
    InOutRes = 0;
  }
  Text f_;
};

// A text file open for output into a pipe; Written() returns its bytes.
class CapturedText {
 public:
  CapturedText() {
    if (pipe(fds_) != 0) return;
    file.handle = fds_[1];
    file.mode = FileMode::Output;
  }
  ~CapturedText() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  CapturedText(const CapturedText&) = delete;
  CapturedText& operator=(const CapturedText&) = delete;

  std::string Written() {
    FlushBuffer(file);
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

  Text file;

 private:
  int fds_[2] = {-1, -1};
};

// Runs `statements` with Output bound to a pipe; returns what they wrote
// there.
template <class Statements>
std::string OutputOf(Statements statements) {
  CapturedText captured;
  const Text saved = Output;
  Output = captured.file;
  statements();
  captured.file = Output;
  Output = saved;
  return captured.Written();
}

}  // namespace rt::testing
