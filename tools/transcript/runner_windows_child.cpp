// runner_windows_child: a small Windows program the Windows runner's tests
// run. Its arguments are commands, done in order:
//
//   out TEXT        writes TEXT to standard output
//   err N           writes N bytes ('e') to standard error
//   cat             copies standard input to standard output
//   args            writes each of its arguments (after "args") on a line,
//                   in UTF-8, and ends
//   touch NAME      creates the empty file NAME in the current folder
//   spawn           starts this program again with "hang", writes the new
//                   process's id and a line end
//   flood           writes to standard output without end
//   hang            sleeps without end
//   exit N          ends with exit code N
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/transcript/windows_text.h"

namespace {

void Put(HANDLE to, const std::string& bytes) {
  DWORD n = 0;
  ::WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

void Out(const std::string& bytes) {
  Put(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

void Cat() {
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n,
                    nullptr) &&
         n > 0)
    Out(std::string(buffer, n));
}

// Starts "this-program hang", which inherits the standard handles.
void Spawn(const std::wstring& self) {
  std::wstring line = L"\"" + self + L"\" hang";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &info))
    std::exit(90);
  Out(std::to_string(info.dwProcessId) + "\n");
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
}

}  // namespace

int main() {
  const std::vector<std::string> words = transcript::CommandLineWords();
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& command = words[i];
    const std::string next = i + 1 < words.size() ? words[i + 1] : "";
    if (command == "args") {
      for (std::size_t j = i + 1; j < words.size(); ++j) Out(words[j] + "\n");
      return 0;
    }
    if (command == "out") Out(next);
    if (command == "err")
      Put(::GetStdHandle(STD_ERROR_HANDLE), std::string(std::stoul(next), 'e'));
    if (command == "touch")
      ::CloseHandle(::CreateFileW(transcript::Utf16(next).c_str(),
                                  GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                  nullptr));
    if (command == "exit") return std::atoi(next.c_str());
    if (command == "cat") Cat();
    if (command == "spawn") Spawn(self);
    if (command == "flood")
      while (true) Out(std::string(4096, 'x'));
    if (command == "hang") ::Sleep(INFINITE);
  }
  return 0;
}
