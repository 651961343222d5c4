// Text files over pipes for the runtime's tests: one that delivers given
// bytes as input, one that collects what is written.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "runtime/system.h"
#include "runtime/testing/system_api.h"
#include "runtime/textfile.h"

namespace rt::testing {

// A pipe's two ends as runtime handles, and the few calls the tests make on
// them, on either system.
struct PipeEnds {
  detail::platform::Handle read = detail::platform::kNoHandle;
  detail::platform::Handle write = detail::platform::kNoHandle;
};

#ifdef _WIN32
inline bool MakePipe(PipeEnds& p) {
  HANDLE r, w;
  if (!CreatePipe(&r, &w, nullptr, 1 << 20)) return false;
  p = {reinterpret_cast<detail::platform::Handle>(r),
       reinterpret_cast<detail::platform::Handle>(w)};
  return true;
}
inline void CloseEnd(detail::platform::Handle h) {
  CloseHandle(reinterpret_cast<HANDLE>(h));
}
inline long ReadEnd(detail::platform::Handle h, char* buf, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(h), buf, static_cast<DWORD>(size),
                &got, nullptr))
    return -1;
  return static_cast<long>(got);
}
inline long WriteEnd(detail::platform::Handle h, const char* buf,
                     std::size_t size) {
  DWORD put = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(h), buf, static_cast<DWORD>(size),
                 &put, nullptr))
    return -1;
  return static_cast<long>(put);
}
// A write to a pipe nobody reads fails with an error here already.
inline void IgnoreBrokenPipes() {}
#else
inline bool MakePipe(PipeEnds& p) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  p = {fds[0], fds[1]};
  return true;
}
inline void CloseEnd(detail::platform::Handle h) { close(static_cast<int>(h)); }
inline long ReadEnd(detail::platform::Handle h, char* buf, std::size_t size) {
  return read(static_cast<int>(h), buf, size);
}
inline long WriteEnd(detail::platform::Handle h, const char* buf,
                     std::size_t size) {
  return write(static_cast<int>(h), buf, size);
}
// Makes a write to a pipe nobody reads any more fail in the calling thread
// instead of ending the test program.
inline void IgnoreBrokenPipes() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}
#endif

// Binds a text file, open for input, to a pipe that delivers `bytes` and
// then ends, as redirected standard input does. A thread of its own feeds
// the pipe, so the input may be longer than the pipe holds. The destructor
// closes the file's end, waits for the feeder and clears the pending error.
class InputPipe {
 public:
  InputPipe(Text& f, std::string bytes) : file_(f) {
    PipeEnds ends;
    if (!MakePipe(ends)) {
      ADD_FAILURE() << "no pipe for the test input";
      return;
    }
    feeder_ = std::thread(Feed, ends.write, std::move(bytes));
    detail::BindText(f, ends.read, detail::FileMode::kInput);
    InOutRes = 0;
  }
  ~InputPipe() {
    // A reader that stops early makes the feeder's next write fail.
    if (file_.handle != detail::platform::kNoHandle) CloseEnd(file_.handle);
    detail::BindText(file_, detail::platform::kNoHandle,
                     detail::FileMode::kClosed);
    if (feeder_.joinable()) feeder_.join();
    InOutRes = 0;
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;

 private:
  static void Feed(detail::platform::Handle end, std::string bytes) {
    IgnoreBrokenPipes();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const long n = WriteEnd(end, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    CloseEnd(end);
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
    if (!MakePipe(ends_)) return;
    detail::BindText(file_, ends_.write, detail::FileMode::kOutput);
  }
  ~CapturedText() {
    if (ends_.read != detail::platform::kNoHandle) CloseEnd(ends_.read);
    if (ends_.write != detail::platform::kNoHandle) CloseEnd(ends_.write);
  }
  CapturedText(const CapturedText&) = delete;
  CapturedText& operator=(const CapturedText&) = delete;

  std::string Written() {
    detail::FlushBuffer(file_);
    CloseEnd(ends_.write);
    ends_.write = detail::platform::kNoHandle;
    std::string out;
    char buf[4096];
    long n;
    while ((n = ReadEnd(ends_.read, buf, sizeof buf)) > 0)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  // Makes every later write fail, as when the reader has gone away.
  void CloseReader() {
    CloseEnd(ends_.read);
    ends_.read = detail::platform::kNoHandle;
  }

  Text& file() { return file_; }

 private:
  Text file_;
  PipeEnds ends_;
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
