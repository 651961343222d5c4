// The runner on Windows: the program runs in a job object of its own, with
// pipes for its standard input, output and error. Everything it starts
// joins the job, so ending the job ends the whole run; closing the job's
// last handle does the same, should this process die first.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tools/transcript/runner.h"
#include "tools/transcript/windows_text.h"

namespace transcript {

namespace {

// An owned handle.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  ~Handle() { Close(); }
  HANDLE get() const { return h_; }
  void Close() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

std::string Failed(const std::string& what) {
  return what + ": " + SystemMessage(::GetLastError());
}

// One word of a command line, quoted so that the C runtime's parser gives
// it back unchanged: inside quotes, backslashes are literal except before
// a quote, where 2n backslashes stand for n and 2n+1 for n and the quote.
std::wstring QuoteWord(std::wstring_view word) {
  if (!word.empty() &&
      word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
    return std::wstring(word);
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');  // they come before the closing quote
  return quoted + L'"';
}

// The emulator's words (when there is one) and the program's path.
std::wstring CommandLine(const RunRequest& request) {
  std::wstring line;
  auto add = [&](const std::string& word) {
    if (!line.empty()) line += L' ';
    line += QuoteWord(Utf16(word));
  };
  for (const std::string& word : request.emulator) add(word);
  add(request.program);
  return line;
}

struct Channels {
  Handle in_read, in_write, out_read, out_write, err_read, err_write;
};

// The pipes are made uninheritable; the child's ends become inheritable
// only while the child is created (see Start).
std::string OpenChannels(Channels& c) {
  for (auto [read, write] : {std::pair{&c.in_read, &c.in_write},
                             std::pair{&c.out_read, &c.out_write},
                             std::pair{&c.err_read, &c.err_write}}) {
    HANDLE r = nullptr, w = nullptr;
    if (!::CreatePipe(&r, &w, nullptr, 0)) return Failed("cannot make a pipe");
    *read = Handle(r);
    *write = Handle(w);
  }
  return {};
}

// The job that holds the run: ending it, or closing it, ends every process
// in it. A process that crashes ends at once instead of waiting in the
// system's error dialog until the time limit.
Handle MakeJob(const RunRequest& request, std::string& error) {
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (job.get() == nullptr) {
    error = Failed("cannot make a job object");
    return job;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  auto& flags = limits.BasicLimitInformation.LimitFlags;
  flags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
          JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  if (request.memory_limit > 0) {
    flags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = static_cast<SIZE_T>(request.memory_limit);
  }
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation,
                                 &limits, sizeof limits))
    error = Failed("cannot limit the job object");
  return job;
}

// Handles are inheritable for one run at a time: a child that another run
// started meanwhile would inherit this run's pipe ends and hold its pipes
// open (the checker runs several submissions at once).
std::mutex inheritance;

// Starts the program suspended, puts it in the job, then lets it run, so
// that anything it starts is in the job too.
std::string Start(const RunRequest& request, Channels& c, HANDLE job,
                  Handle& process) {
  std::wstring line = CommandLine(request);
  const std::wstring application =
      request.emulator.empty() ? Utf16(request.program) : std::wstring();
  const std::wstring dir = Utf16(request.work_dir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = c.in_read.get();
  startup.hStdOutput = c.out_write.get();
  startup.hStdError = c.err_write.get();
  PROCESS_INFORMATION info{};
  BOOL started = FALSE;
  DWORD error = 0;
  {
    const std::lock_guard lock(inheritance);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
      ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    started = ::CreateProcessW(
        application.empty() ? nullptr : application.c_str(), line.data(),
        nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
        dir.empty() ? nullptr : dir.c_str(), &startup, &info);
    error = ::GetLastError();
    c.in_read.Close();
    c.out_write.Close();
    c.err_write.Close();
  }
  if (!started)
    return "cannot start " + request.program + ": " + SystemMessage(error);
  process = Handle(info.hProcess);
  const Handle thread(info.hThread);
  if (!::AssignProcessToJobObject(job, info.hProcess)) {
    const std::string failure =
        Failed("cannot put the program in its job object");
    ::TerminateProcess(info.hProcess, 1);
    return failure;
  }
  ::ResumeThread(info.hThread);
  return {};
}

// Whether process `id` runs the system's console host, conhost.exe.
bool IsConsoleHost(DWORD id) {
  const Handle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  if (process.get() == nullptr ||
      !::QueryFullProcessImageNameW(process.get(), 0, path, &size))
    return false;
  const std::wstring_view name = std::wstring_view(path, size);
  const std::wstring_view host = L"\\conhost.exe";
  return name.size() >= host.size() &&
         ::CompareStringOrdinal(name.data() + name.size() - host.size(),
                                static_cast<int>(host.size()), host.data(),
                                static_cast<int>(host.size()),
                                TRUE) == CSTR_EQUAL;
}

std::chrono::milliseconds FromFileTime(LARGE_INTEGER hundreds_of_ns) {
  return std::chrono::milliseconds(hundreds_of_ns.QuadPart / 10000);
}

// The dialogue with the running program: a thread feeds it its input and
// one reads each of its outputs, so that a program that fills one pipe while
// the runner waits on another cannot stall; the runner itself waits for the
// program's end, the time limit or too much output.
class Exchange {
 public:
  Exchange(Channels& c, HANDLE process, HANDLE job, const RunRequest& request)
      : c_(c),
        process_(process),
        job_(job),
        input_(request.input),
        cap_(request.output_cap),
        timeout_(request.timeout),
        overflow_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  RunResult Run() {
    const auto start = std::chrono::steady_clock::now();
    std::thread feeder([this] { Feed(); });
    std::thread out([this] { Collect(c_.out_read.get(), result_.output); });
    std::thread err([this] { Collect(c_.err_read.get(), result_.errors); });
    Wait();
    result_.wall_time = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EndJob();
    feeder.join();
    out.join();
    err.join();
    result_.output_capped = capped_;
    result_.cpu_time = CpuTime();
    return std::move(result_);
  }

 private:
  // Writes the input, then closes the pipe: end of file for the program.
  // A program that ends unread makes the write fail, which ends it too.
  void Feed() {
    std::size_t written = 0;
    while (written < input_.size()) {
      const DWORD chunk = static_cast<DWORD>(
          std::min<std::size_t>(input_.size() - written, 1 << 16));
      DWORD n = 0;
      if (!::WriteFile(c_.in_write.get(), input_.data() + written, chunk, &n,
                       nullptr))
        break;
      written += n;
    }
    c_.in_write.Close();
  }

  // Reads a pipe to its end, keeping at most the first cap_ bytes (all when
  // cap_ is 0); past the cap the run is stopped.
  void Collect(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      const std::size_t room =
          cap_ == 0 ? n : cap_ - std::min(cap_, into.size());
      into.append(buffer, std::min<std::size_t>(n, room));
      if (n > room) {
        capped_ = true;
        ::SetEvent(overflow_.get());
      }
    }
  }

  // Waits for the program's end, the time limit or the cap.
  void Wait() {
    const HANDLE handles[] = {process_, overflow_.get()};
    const auto ms = std::clamp<long long>(timeout_.count(), 0, INFINITE - 1);
    switch (
        ::WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(ms))) {
      case WAIT_OBJECT_0: {
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        result_.exit_code = static_cast<int>(code);
        break;
      }
      case WAIT_TIMEOUT: result_.timed_out = true; break;
      case WAIT_OBJECT_0 + 1: break;  // capped
      default: result_.start_error = Failed("cannot wait for the program");
    }
  }

  // Ends whatever is left of the run: the program itself after a timeout or
  // the cap, and what it started, which would hold the pipes open.
  void EndJob() {
    result_.descendants_killed = Descendants();
    ::TerminateJobObject(job_, 1);
  }

  // The processes of the job other than the program and its console's host
  // (which the system starts for the program's console, in its job).
  int Descendants() const {
    // The list's fixed part, then its ids: read through a pointer of their
    // own, past the one-element array the header declares.
    constexpr std::size_t kMost = 1024;
    constexpr std::size_t kIds =
        offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList);
    std::vector<ULONG_PTR> buffer(kIds / sizeof(ULONG_PTR) + kMost);
    auto* list =
        reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
    if (!::QueryInformationJobObject(job_, JobObjectBasicProcessIdList, list,
                                     bytes, nullptr))
      return 0;
    const ULONG_PTR* ids = buffer.data() + kIds / sizeof(ULONG_PTR);
    const DWORD program = ::GetProcessId(process_);
    int n = 0;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
      const auto id = static_cast<DWORD>(ids[i]);
      if (id != program && !IsConsoleHost(id)) ++n;
    }
    return n;
  }

  std::chrono::milliseconds CpuTime() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(job_, JobObjectBasicAccountingInformation,
                                     &info, sizeof info, nullptr))
      return {};
    LARGE_INTEGER total;
    total.QuadPart =
        info.TotalUserTime.QuadPart + info.TotalKernelTime.QuadPart;
    return FromFileTime(total);
  }

  Channels& c_;
  const HANDLE process_;
  const HANDLE job_;
  const std::string& input_;
  const std::size_t cap_;
  const std::chrono::milliseconds timeout_;
  const Handle overflow_;  // set when an output passes the cap
  std::atomic<bool> capped_ = false;
  RunResult result_;
};

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  RunResult result;
  if (request.mode == Mode::kTty) {
    result.start_error = "terminals are not supported on Windows";
    return result;
  }
  // A crashing program must not wait in an error dialog; its children
  // inherit this error mode.
  ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS |
                 SEM_NOGPFAULTERRORBOX);
  Channels channels;
  result.start_error = OpenChannels(channels);
  if (!result.start_error.empty()) return result;
  const Handle job = MakeJob(request, result.start_error);
  if (!result.start_error.empty()) return result;
  Handle process;
  result.start_error = Start(request, channels, job.get(), process);
  if (!result.start_error.empty()) return result;
  return Exchange(channels, process.get(), job.get(), request).Run();
}

std::string DescribeSignal(int signal) {
  return "signal " + std::to_string(signal);
}

}  // namespace transcript
