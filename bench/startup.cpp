// Start-up and footprint of the course programs: each program runs the first
// dialogue of its transcript that ends well, from start to exit, interleaved
// round by round with minimal C programs that read one line (the
// references: linked dynamically, as C programs usually are, and statically,
// as the course programs are). For each the wall time, the processor time
// and the peak resident memory are reported as median and min–max, the
// times also as ratios to each reference's.
//
//   startup_bench --bin-dir DIR --reference PROGRAM [--reference PROGRAM]
//                 [--rounds N] FILE.tr...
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
               "usage: startup_bench --bin-dir DIR --reference PROGRAM... "
               "[--rounds N] FILE.tr...\n");
  return 2;
}

struct Row {
  std::string program;
  Summary time, cpu, peak;
};

Row Summarise(const std::string& program, const std::vector<Sample>& runs) {
  std::vector<double> times, cpu, peaks;
  for (const Sample& s : runs) {
    times.push_back(s.seconds);
    cpu.push_back(s.cpuSeconds);
    peaks.push_back(s.peakKiB);
  }
  return {program, Summarise(times), Summarise(cpu), Summarise(peaks)};
}

// The table, with the wall and processor time ratios of every row to each
// reference's, and the highest ratio of a course program to each.
void PrintTable(const std::vector<Row>& rows, std::size_t references) {
  std::string head = "| program | start to exit, ms |";
  std::string rule = "|---------|------------------:|";
  for (std::size_t r = 0; r < references; ++r) {
    head += " ratio to " + rows[r].program + " |";
    rule += "------:|";
  }
  head += " processor time, ms |";
  rule += "-------------------:|";
  for (std::size_t r = 0; r < references; ++r) {
    head += " ratio to " + rows[r].program + " |";
    rule += "------:|";
  }
  std::printf("%s peak memory, MiB |\n%s-----------------:|\n", head.c_str(),
              rule.c_str());
  std::vector<double> worst(references, 0.0);
  double worstPeak = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    std::printf("| %s | %s (%s–%s) |", row.program.c_str(),
                Ms(row.time.median).c_str(), Ms(row.time.min).c_str(),
                Ms(row.time.max).c_str());
    for (std::size_t r = 0; r < references; ++r) {
      const double ratio = row.time.median / rows[r].time.median;
      std::printf(" %.2f |", ratio);
      if (i >= references) worst[r] = std::max(worst[r], ratio);
    }
    std::printf(" %s (%s–%s) |", Ms(row.cpu.median).c_str(),
                Ms(row.cpu.min).c_str(), Ms(row.cpu.max).c_str());
    for (std::size_t r = 0; r < references; ++r)
      std::printf(" %.2f |", rows[r].cpu.median > 0
                                 ? row.cpu.median / rows[r].cpu.median
                                 : 0.0);
    std::printf(" %s (%s–%s) |\n", MiB(row.peak.median).c_str(),
                MiB(row.peak.min).c_str(), MiB(row.peak.max).c_str());
    if (i >= references) worstPeak = std::max(worstPeak, row.peak.max);
  }
  std::printf("\n");
  for (std::size_t r = 0; r < references; ++r)
    std::printf("Highest ratio of a program to %s: %.2f\n",
                rows[r].program.c_str(), worst[r]);
  std::printf("Highest peak of a program: %s MiB\n", MiB(worstPeak).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string binDir;
  std::vector<std::string> references;
  int rounds = 21;
  std::vector<std::string> trFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--bin-dir" && i + 1 < argc)
      binDir = argv[++i];
    else if (arg == "--reference" && i + 1 < argc)
      references.push_back(fs::absolute(argv[++i]));
    else if (arg == "--rounds" && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (arg.rfind("--", 0) == 0)
      return Usage();
    else
      trFiles.push_back(arg);
  }
  if (binDir.empty() || references.empty() || rounds < 1) return Usage();
  // The programs run in a scratch directory of their own.
  binDir = fs::absolute(binDir);

  std::vector<Dialogue> dialogues;
  for (const std::string& reference : references)
    dialogues.push_back(
        {fs::path(reference).filename().string(), reference, "1\n", {}});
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
  std::vector<Row> rows;
  for (std::size_t i = 0; i < dialogues.size(); ++i) {
    const Dialogue& d = dialogues[i];
    if (!samples[d.program].empty())
      rows.push_back(Summarise(d.program, samples[d.program]));
    else if (i < references.size())
      return 1;  // no reference, no ratios
  }
  PrintTable(rows, references.size());
  return failed ? 1 : 0;
}
