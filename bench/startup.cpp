// Start-up and footprint of the course programs: each program runs the first
// dialogue of its transcript that ends well, from start to exit, interleaved
// round by round with a minimal C program that reads one line. For each the
// wall time, the processor time and the peak resident memory are reported
// as median and min–max, the times also as ratios to the C program's.
//
//   startup_bench --bin-dir DIR --reference PROGRAM [--rounds N] FILE.tr...
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "tools/transcript/casefile.h"

namespace {

namespace fs = std::filesystem;

struct Dialogue {
  std::string program;  // name shown
  std::string path;     // executable
  std::string input;
  std::vector<transcript::FileBody> files;
};

struct Sample {
  double seconds = 0;     // wall time from spawn to exit
  double cpuSeconds = 0;  // processor time the kernel accounted to it
  double peakKiB = 0;     // peak resident memory
};

void WriteFiles(const fs::path& dir, const Dialogue& d) {
  for (const transcript::FileBody& f : d.files) {
    std::ofstream(dir / f.name, std::ios::binary) << f.bytes;
  }
}

// One run from start to exit; nullopt unless it exited with 0. The peak
// memory is left out: the kernel's account of it for a spawned process
// starts from the memory of the process that spawned it.
std::optional<Sample> RunOnce(const Dialogue& d, const fs::path& dir) {
  const std::optional<bench::ChildRun> run =
      bench::RunChild(d.path, d.input, dir.c_str());
  if (!run) return std::nullopt;
  return Sample{run->seconds, run->cpuSeconds, 0};
}

// The peak resident memory of the program itself ("VmHWM" of its own
// address space), read when it is about to exit: the run is traced, and
// stops there. 0 when it could not be measured.
double PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

double MeasurePeak(const Dialogue& d, const fs::path& dir) {
  int in[2];
  if (pipe(in) != 0) return 0;
  if (write(in[1], d.input.data(), d.input.size()) < 0) return 0;
  close(in[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execl(d.path.c_str(), d.path.c_str(), nullptr);
    _exit(127);
  }
  close(in[0]);
  double peak = 0;
  int status = 0;
  // The first stop is at the exec; the next at the exit.
  if (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
      if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
        peak = PeakKiB(pid);
      const int sig = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      ptrace(PTRACE_CONT, pid, nullptr, sig);
    }
  }
  return peak;
}

struct Summary {
  double median = 0, min = 0, max = 0;
};

Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median =
      n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

// The first case of each program that ends with exit code 0 through a pipe.
void CollectDialogues(const std::string& trFile, const std::string& binDir,
                      std::vector<Dialogue>& out) {
  std::ifstream in(trFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  for (const transcript::Case& c :
       transcript::ParseCaseFile(text.str(), trFile)) {
    const bool viaPipe = std::find(c.modes.begin(), c.modes.end(),
                                   transcript::Mode::kPipe) != c.modes.end();
    const bool known =
        std::any_of(out.begin(), out.end(),
                    [&](const Dialogue& d) { return d.program == c.program; });
    if (c.exit_code != 0 || !viaPipe || c.heap_limit != 0 || known) continue;
    out.push_back({c.program, binDir + "/" + c.program, c.input, c.files});
  }
}

std::string Ms(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", s * 1e3);
  return text;
}

std::string MiB(double kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", kib / 1024);
  return text;
}

int Usage() {
  std::fprintf(stderr,
               "usage: startup_bench --bin-dir DIR --reference PROGRAM "
               "[--rounds N] FILE.tr...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string binDir, reference;
  int rounds = 21;
  std::vector<std::string> trFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--bin-dir" && i + 1 < argc)
      binDir = argv[++i];
    else if (arg == "--reference" && i + 1 < argc)
      reference = argv[++i];
    else if (arg == "--rounds" && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (arg.rfind("--", 0) == 0)
      return Usage();
    else
      trFiles.push_back(arg);
  }
  if (binDir.empty() || reference.empty() || rounds < 1) return Usage();
  // The programs run in a scratch directory of their own.
  binDir = fs::absolute(binDir);
  reference = fs::absolute(reference);

  std::vector<Dialogue> dialogues{{"C: read one line", reference, "1\n", {}}};
  try {
    for (const std::string& f : trFiles) CollectDialogues(f, binDir, dialogues);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const fs::path scratch =
      fs::temp_directory_path() / ("startup-" + std::to_string(getpid()));
  std::map<std::string, std::vector<Sample>> samples;
  bool failed = false;
  for (int r = 0; r < rounds; ++r) {
    for (const Dialogue& d : dialogues) {
      fs::remove_all(scratch);
      fs::create_directories(scratch);
      WriteFiles(scratch, d);
      std::optional<Sample> s = RunOnce(d, scratch);
      if (!s) {
        std::fprintf(stderr, "%s did not end well\n", d.program.c_str());
        failed = true;
        continue;
      }
      fs::remove_all(scratch);
      fs::create_directories(scratch);
      WriteFiles(scratch, d);
      s->peakKiB = MeasurePeak(d, scratch);
      samples[d.program].push_back(*s);
    }
  }
  fs::remove_all(scratch);

  std::printf("%d rounds, interleaved; median (min–max)\n\n", rounds);
  std::printf(
      "| program | start to exit, ms | ratio | processor time, ms "
      "| ratio | peak memory, MiB |\n");
  std::printf(
      "|---------|------------------:|------:|-------------------:"
      "|------:|-----------------:|\n");
  double referenceMedian = 0, referenceCpu = 0;
  double worstRatio = 0, worstPeak = 0;
  for (const Dialogue& d : dialogues) {
    const std::vector<Sample>& runs = samples[d.program];
    if (runs.empty()) continue;
    std::vector<double> times, cpu, peaks;
    for (const Sample& s : runs) {
      times.push_back(s.seconds);
      cpu.push_back(s.cpuSeconds);
      peaks.push_back(s.peakKiB);
    }
    const Summary t = Summarise(times);
    const Summary c = Summarise(cpu);
    const Summary p = Summarise(peaks);
    if (referenceMedian == 0) {
      referenceMedian = t.median;
      referenceCpu = c.median;
    }
    const double ratio = t.median / referenceMedian;
    if (d.path != reference) {
      worstRatio = std::max(worstRatio, ratio);
      worstPeak = std::max(worstPeak, p.max);
    }
    std::printf("| %s | %s (%s–%s) | %.2f | %s (%s–%s) | %.2f | %s (%s–%s) |\n",
                d.program.c_str(), Ms(t.median).c_str(), Ms(t.min).c_str(),
                Ms(t.max).c_str(), ratio, Ms(c.median).c_str(),
                Ms(c.min).c_str(), Ms(c.max).c_str(),
                referenceCpu > 0 ? c.median / referenceCpu : 0.0,
                MiB(p.median).c_str(), MiB(p.min).c_str(), MiB(p.max).c_str());
  }
  std::printf("\nHighest ratio of a program: %.2f; highest peak: %s MiB\n",
              worstRatio, MiB(worstPeak).c_str());
  return failed ? 1 : 0;
}
