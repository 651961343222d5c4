// Text files over pipes for the runtime's tests: one that delivers given
// bytes as input, one that collects what is written.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <string>

#include "runtime/system.h"
#include "runtime/textfile.h"

namespace rt::testing {

// A pipe's two ends as runtime handles, and the few calls the tests make on
// them, on either system.
struct PipeEnds {
  platform::Handle read = platform::kNoHandle;
  platform::Handle write = platform::kNoHandle;
};

#ifdef _WIN32
inline bool MakePipe(PipeEnds& p) {
  HANDLE r, w;
  if (!CreatePipe(&r, &w, nullptr, 1 << 20)) return false;
  p = {reinterpret_cast<platform::Handle>(r),
       reinterpret_cast<platform::Handle>(w)};
  return true;
}
inline void CloseEnd(platform::Handle h) {
  CloseHandle(reinterpret_cast<HANDLE>(h));
}
inline long ReadEnd(platform::Handle h, char* buf, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(h), buf, static_cast<DWORD>(size),
                &got, nullptr))
    return -1;
  return static_cast<long>(got);
}
inline long WriteEnd(platform::Handle h, const char* buf, std::size_t size) {
  DWORD put = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(h), buf, static_cast<DWORD>(size),
                 &put, nullptr))
    return -1;
  return static_cast<long>(put);
}
#else
inline bool MakePipe(PipeEnds& p) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  p = {fds[0], fds[1]};
  return true;
}
inline void CloseEnd(platform::Handle h) { close(static_cast<int>(h)); }
inline long ReadEnd(platform::Handle h, char* buf, std::size_t size) {
  return read(static_cast<int>(h), buf, size);
}
inline long WriteEnd(platform::Handle h, const char* buf, std::size_t size) {
  return write(static_cast<int>(h), buf, size);
}
#endif

// Binds f, open for input, to a pipe holding `bytes` and then its end.
inline void OpenInputPipe(Text& f, const std::string& bytes) {
  PipeEnds p;
  if (!MakePipe(p)) return;
  if (WriteEnd(p.write, bytes.data(), bytes.size()) < 0) return;
  CloseEnd(p.write);
  f.handle = p.read;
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
    CloseEnd(f_.handle);
    InOutRes = 0;
  }
  Text f_;
};

// A text file open for output into a pipe; Written() returns its bytes.
class CapturedText {
 public:
  CapturedText() {
    if (!MakePipe(ends_)) return;
    file.handle = ends_.write;
    file.mode = FileMode::Output;
  }
  ~CapturedText() {
    if (ends_.read != platform::kNoHandle) CloseEnd(ends_.read);
    if (ends_.write != platform::kNoHandle) CloseEnd(ends_.write);
  }
  CapturedText(const CapturedText&) = delete;
  CapturedText& operator=(const CapturedText&) = delete;

  std::string Written() {
    FlushBuffer(file);
    CloseEnd(ends_.write);
    ends_.write = platform::kNoHandle;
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
    ends_.read = platform::kNoHandle;
  }

  Text file;

 private:
  PipeEnds ends_;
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
