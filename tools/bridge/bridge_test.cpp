// cp852term run on a pseudo-terminal that stands for the user's UTF-8
// terminal, with course programs behind it: what the user sees and types,
// the exit code, and the terminal's modes after the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/common/escape.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeLimit = std::chrono::seconds(10);

// One thing the user does: waits until the output (after what the previous
// step waited for) shows `await`, then `pause_ms` longer, then types `keys`,
// or sends `signal` to the launcher instead.
struct Step {
  std::string await;
  std::string keys;
  int pause_ms = 0;
  int signal = 0;
};

// kNamedUtf8: a UTF-8 locale that is named but not installed.
enum class Locale { kUtf8, kNamedUtf8, kC };

struct Session {
  std::string output;
  int exit_code = -1;
  termios before{}, after{};
  std::string trouble;  // why the session itself did not run to its end
};

std::string Printable(const std::string& bytes) {
  return tools::Escaped(bytes, tools::HighBytes::kKept);
}

// Runs `cp852term ARGS...` with a new pseudo-terminal as its controlling
// terminal and standard input, output and error. When `bridged`, typing
// starts only once the launcher has put the terminal into raw mode.
Session RunLauncher(const std::vector<std::string>& args, Locale locale,
                    bool bridged, const std::vector<Step>& steps) {
  Session s;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0) {
    s.trouble = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return s;
  }
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  const winsize size{31, 97, 0, 0};
  ::ioctl(slave, TIOCSWINSZ, &size);
  ::tcgetattr(slave, &s.before);

  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm"};
  const std::string lang = locale == Locale::kUtf8        ? "C.UTF-8"
                           : locale == Locale::kNamedUtf8 ? "xx_XX.UTF-8"
                                                          : "C";
  env.push_back("LANG=" + lang);
  env.push_back("LC_ALL=" + lang);
  std::vector<char*> argv = {const_cast<char*>(CP852TERM)};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
    ::execve(CP852TERM, argv.data(), envp.data());
    ::_exit(126);
  }
  ::close(slave);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  const auto deadline = Clock::now() + kTimeLimit;
  bool ended = false;  // every holder of the terminal has closed it
  // Takes the output that comes within `ms` milliseconds.
  auto pump = [&](int ms) {
    pollfd p{master, POLLIN, 0};
    if (ended || ::poll(&p, 1, ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0)
      s.output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EAGAIN)
      ended = true;
  };
  auto wait_until = [&](const std::function<bool()>& done) {
    while (!done()) {
      if (ended || Clock::now() > deadline) return false;
      pump(10);
    }
    return true;
  };
  auto type = [&](std::string keys) {
    while (!keys.empty() && Clock::now() < deadline) {
      const ssize_t n = ::write(master, keys.data(), keys.size());
      if (n > 0)
        keys.erase(0, static_cast<std::size_t>(n));
      else
        pump(10);
    }
  };

  if (bridged && !steps.empty() && !wait_until([&] {
        termios t{};
        return ::tcgetattr(master, &t) == 0 && !(t.c_lflag & ICANON);
      }))
    s.trouble = "the terminal never went into raw mode";
  std::size_t from = 0;
  for (const Step& step : steps) {
    if (!s.trouble.empty()) break;
    std::size_t at = std::string::npos;
    if (!wait_until([&] {
          at = s.output.find(step.await, from);
          return at != std::string::npos;
        })) {
      s.trouble = "waited in vain for \"" + Printable(step.await) + "\"";
      break;
    }
    from = at + step.await.size();
    const auto until = Clock::now() + std::chrono::milliseconds(step.pause_ms);
    while (Clock::now() < until) pump(10);
    if (step.signal != 0)
      ::kill(pid, step.signal);
    else
      type(step.keys);
  }
  if (s.trouble.empty() && !wait_until([&] { return ended; }))
    s.trouble = "the output did not end";

  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (!s.trouble.empty() || Clock::now() > deadline) {
      if (s.trouble.empty()) s.trouble = "the launcher did not end";
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    pump(10);
  }
  ::tcgetattr(master, &s.after);
  ::close(master);
  s.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return s;
}

// Each of `expected` is in `output`, in this order.
void ExpectInOrder(const std::string& output,
                   const std::vector<std::string>& expected) {
  std::size_t from = 0;
  for (const std::string& e : expected) {
    const std::size_t at = output.find(e, from);
    EXPECT_NE(at, std::string::npos)
        << "\"" << Printable(e) << "\" missing from:\n"
        << Printable(output);
    if (at != std::string::npos) from = at + e.size();
  }
}

struct BridgeCase {
  const char* name;
  std::vector<std::string> args;
  Locale locale;
  bool bridged;
  std::vector<Step> steps;
  std::vector<std::string> expected;  // in the output, in this order
  std::vector<std::string> unexpected;
  int exit_code;
};

void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }

class Bridge : public testing::TestWithParam<BridgeCase> {};

TEST_P(Bridge, Runs) {
  const BridgeCase& c = GetParam();
  const Session s = RunLauncher(c.args, c.locale, c.bridged, c.steps);
  const std::string shown = Printable(s.output);
  ASSERT_EQ(s.trouble, "") << shown;
  EXPECT_EQ(s.exit_code, c.exit_code) << shown;
  ExpectInOrder(s.output, c.expected);
  for (const std::string& u : c.unexpected)
    EXPECT_EQ(s.output.find(u), std::string::npos)
        << "\"" << Printable(u) << "\" in:\n"
        << shown;
  // The user's terminal is left as it was found.
  EXPECT_EQ(s.after.c_iflag, s.before.c_iflag);
  EXPECT_EQ(s.after.c_oflag, s.before.c_oflag);
  EXPECT_EQ(s.after.c_lflag, s.before.c_lflag);
  EXPECT_EQ(s.after.c_cflag, s.before.c_cflag);
  EXPECT_EQ(0, std::memcmp(s.after.c_cc, s.before.c_cc, sizeof s.before.c_cc));
}

const std::vector<Step> kCplxrecAnswers = {
    {"valós része   :", "1\n"},
    {"képzetes része:", "2\n"},
    {"valós része   :", "3\n"},
    {"képzetes része:", "4\n"},
    {"0.1i)", "\n"},
};

// The same dialogue seen without the bridge: code page 852 bytes.
const std::vector<Step> kCplxrecRawAnswers = {
    {"val\xA2s r\x82sze   :", "1\n2\n3\n4\n\n"},
};
const std::vector<std::string> kCplxrecRawOutput = {
    "1. komplex sz\xA0m val\xA2s r\x82sze   :", "M\xFBveletek",
    "(   1.0+   2.0i) /(   3.0+   4.0i) = (   0.4+   0.1i)"};

INSTANTIATE_TEST_SUITE_P(
    Terminal, Bridge,
    testing::Values(
        BridgeCase{"AccentedDialogueInUtf8",
                   {CPLXREC},
                   Locale::kUtf8,
                   true,
                   kCplxrecAnswers,
                   {"1. komplex szám valós része   : 1", "képzetes része: 2",
                    "2. komplex szám valós része   : 3", "képzetes része: 4",
                    "Műveletek", "Az összeadás eredménye: ",
                    "(   1.0+   2.0i) /(   3.0+   4.0i) = (   0.4+   0.1i)"},
                   {"val\xA2s", "M\xFBveletek"},
                   0},
        // The first byte of é arrives alone; € is not in code page 852.
        BridgeCase{"TypedAccentsReachTheProgramInCodePage852",
                   {RTPROBE},
                   Locale::kUtf8,
                   true,
                   {{"", "13\n"},
                    {"", "\xC3"},
                    {"", "\xA9€x\n", 100},
                    {"130 63 120", "\n"}},
                   {"é€x", "130 63 120"},
                   {},
                   0},
        // ő is 0x8B, which as UTF-8 would continue é (0x82) and 'a'.
        BridgeCase{"BackspaceErasesOneAccentedLetter",
                   {RTPROBE},
                   Locale::kUtf8,
                   true,
                   {{"", "13\n"}, {"", "aéő\x7F\n"}, {"97 130", "\n"}},
                   {"97 130\r"},
                   {},
                   0},
        // 12, Left, 5 is 152.
        BridgeCase{"CorrectionWithTheArrows",
                   {CPLXREC},
                   Locale::kUtf8,
                   true,
                   {{"valós része   :", "12\x1b[D5\r"},
                    {"képzetes része:", "2\r"},
                    {"valós része   :", "3\r"},
                    {"képzetes része:", "4\r"},
                    {"-24.1i)", "\r"}},
                   {"( 152.0+   2.0i) +(   3.0+   4.0i) = ( 155.0+   6.0i)"},
                   {},
                   0},
        // Left passes ő whole, though the C library knows no such locale.
        BridgeCase{"NamedUtf8LocaleEditsByCharacters",
                   {RTPROBE},
                   Locale::kNamedUtf8,
                   true,
                   {{"", "13\n"}, {"", "aő\x1b[Dé\r"}, {"97 130 139", "\n"}},
                   {"97 130 139\r"},
                   {},
                   0},
        BridgeCase{"RunTimeErrorCodePassesThrough",
                   {RTPROBE},
                   Locale::kUtf8,
                   true,
                   {{"", "6\n40000\n"}},
                   {"Runtime error 201 at $"},
                   {},
                   201},
        // The line being typed is dropped; the program stops at once.
        BridgeCase{"CtrlCInterruptsTheProgram",
                   {RTPROBE},
                   Locale::kUtf8,
                   true,
                   {{"", "12\n"}, {"ok", "99\x03"}},
                   {"ok", "99^C", "Runtime error 217 at $"},
                   {},
                   217},
        BridgeCase{"CtrlDEndsTheProgramsInput",
                   {CPLXREC},
                   Locale::kUtf8,
                   true,
                   {{"valós része   :", "\x04"}},
                   {"Runtime error 106 at $"},
                   {},
                   106},
        BridgeCase{"ProgramKilledBySignal",
                   {"/bin/sh", "-c", "printf '\\202'; kill -KILL $$"},
                   Locale::kUtf8,
                   true,
                   {},
                   {"é"},
                   {},
                   128 + SIGKILL},
        BridgeCase{"WindowSizeIsCopied",
                   {"/bin/sh", "-c", "stty size; printf '\\202'"},
                   Locale::kUtf8,
                   true,
                   {},
                   {"31 97", "é"},
                   {},
                   0},
        BridgeCase{"TermToTheLauncherEndsTheRun",
                   {CPLXREC},
                   Locale::kUtf8,
                   true,
                   {{"valós része   :", "", 0, SIGTERM}},
                   {"valós része   :"},
                   {},
                   128 + SIGTERM},
        BridgeCase{"RawOptionRunsTheProgramUnchanged",
                   {"--raw", CPLXREC},
                   Locale::kUtf8,
                   false,
                   kCplxrecRawAnswers,
                   kCplxrecRawOutput,
                   {"valós"},
                   0},
        BridgeCase{"TerminalWithoutUtf8GetsTheBytesUnchanged",
                   {CPLXREC},
                   Locale::kC,
                   false,
                   kCplxrecRawAnswers,
                   kCplxrecRawOutput,
                   {"valós"},
                   0},
        BridgeCase{"MissingProgramOnTheBridge",
                   {"/nonexistent/program"},
                   Locale::kUtf8,
                   true,
                   {},
                   {"cp852term: cannot start /nonexistent/program"},
                   {},
                   127},
        BridgeCase{"MissingProgramRaw",
                   {"--raw", "/nonexistent/program"},
                   Locale::kUtf8,
                   false,
                   {},
                   {"cp852term: cannot start /nonexistent/program"},
                   {},
                   127}),
    [](const testing::TestParamInfo<BridgeCase>& info) {
      return std::string(info.param.name);
    });

// ---- Line editing, seen by a program that answers "? LINE" for each line
// it reads (transcript_echo) --------------------------------------------

namespace key {
const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C",
                  kLeft = "\x1b[D", kHome = "\x1b[H", kEnd = "\x1b[F",
                  kDelete = "\x1b[3~", kBackspace = "\x7F", kEnter = "\r",
                  kCtrlD = "\x04";
}  // namespace key

// The lines the echo program read, from its answers in the output: each a
// whole line (its CR LF reaches the screen as CR CR LF). An answer that came
// in two pieces is also shown for a moment as an unfinished line.
std::vector<std::string> LinesRead(const std::string& output) {
  std::vector<std::string> lines;
  const std::string end = "\r\r\n";
  for (std::size_t at = output.find("? "); at != std::string::npos;
       at = output.find("? ", at + 2)) {
    const std::size_t cr = output.find('\r', at);
    if (output.compare(cr, end.size(), end) == 0)
      lines.push_back(output.substr(at + 2, cr - at - 2));
  }
  return lines;
}

struct EditCase {
  const char* name;
  std::vector<Step> steps;  // Ctrl+D follows them, at the next prompt
  std::vector<std::string> lines_read;
  std::vector<std::string> shown = {};  // on the screen, in this order
  bool input_ended = false;             // by the steps; else Ctrl+D ends it
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, ProgramReadsTheEditedLine) {
  const EditCase& c = GetParam();
  std::vector<Step> steps = c.steps;
  if (!c.input_ended) steps.push_back({"Parancs> ", key::kCtrlD});
  const Session s = RunLauncher({TRANSCRIPT_ECHO}, Locale::kUtf8, true, steps);
  const std::string shown = Printable(s.output);
  ASSERT_EQ(s.trouble, "") << shown;
  EXPECT_EQ(LinesRead(s.output), c.lines_read) << shown;
  EXPECT_NE(s.output.find("Vége."), std::string::npos) << shown;
  EXPECT_EQ(s.exit_code, 0) << shown;
  ExpectInOrder(s.output, c.shown);
}

const std::string kDigits150 = [] {
  std::string s;
  for (int i = 0; i < 15; ++i) s += "0123456789";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Terminal, Editing,
    testing::Values(
        EditCase{"InsertInTheMiddle",
                 {{"Parancs> ", "abd" + key::kLeft + "c" + key::kEnter}},
                 {"abcd"}},
        EditCase{
            "HomeDeleteEndBackspace",
            {{"Parancs> ", "xbc" + key::kHome + key::kDelete + "a" + key::kEnd +
                               key::kBackspace + "C" + key::kEnter}},
            {"abC"}},
        // Home and End as other terminals send them, Ctrl+D inside a line
        // deleting the letter under the cursor.
        EditCase{"OtherFormsOfTheKeys",
                 {{"Parancs> ", "bcx\x1b[1~a\x1bOF\x1bOD" + key::kCtrlD +
                                    "\x1b[4~d" + key::kEnter}},
                 {"abcd"}},
        EditCase{
            "RecalledLines",
            {{"Parancs> ", "one" + key::kEnter},
             {"Parancs> ", "two" + key::kEnter},
             {"Parancs> ",
              key::kUp + key::kUp + key::kDown + "!" + key::kEnter},
             {"Parancs> ", key::kUp + key::kHome + key::kDelete + key::kEnter}},
            {"one", "two", "two!", "wo!"}},
        // ő is one character: two Lefts pass z and ő, one Backspace
        // erases é whole.
        EditCase{"AccentedLettersAreOneCharacterEach",
                 {{"Parancs> ", "aőz" + key::kLeft + key::kLeft + "éé" +
                                    key::kBackspace + key::kEnter}},
                 {"aéőz"},
                 {"? aéőz"}},
        // 9 columns of prompt and 150 digits on a terminal 97 wide: the
        // line takes two rows and still edits at both ends.
        EditCase{
            "LineWiderThanTheTerminal",
            {{"Parancs> ", kDigits150 + key::kHome + key::kRight + key::kRight +
                               key::kRight + "X" + key::kEnd + key::kLeft +
                               "Y" + key::kEnter}},
            {"012X" + kDigits150.substr(3, 146) + "Y9"}},
        // Typed before the program asks: the first line waits for it, the
        // second is being typed when the answer and prompt arrive, and the
        // prompt is drawn before what was typed.
        EditCase{"TypeAhead",
                 {{"", "one" + key::kEnter + "tw"},
                  {"? one\r\r\n", ""},
                  {"Parancs> tw", "o" + key::kEnter}},
                 {"one", "two"},
                 {"? one\r\r\n", "Parancs> tw"}},
        // F5, Alt+x, Insert, Ctrl+Left, Page Up, F1, a lone Esc.
        EditCase{"OtherKeysDoNothing",
                 {{"Parancs> ",
                   "a\x1b[15~b\x1bxc\x1b[2~\x1b[1;5D\x1b[5~"
                   "\x1bOPd\x1b"},
                  {"", "e" + key::kEnter, 150}},
                 {"abcde"}},
        EditCase{"CtrlZAndEnterEndTheInput",
                 {{"Parancs> ",
                   "a\x1A"
                   "b" +
                       key::kEnter},
                  {"Parancs> ", "\x1A" + key::kEnter}},
                 {"ab"},
                 {"Parancs> ^Z\r\n", "Vége."},
                 true}),
    [](const testing::TestParamInfo<EditCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
