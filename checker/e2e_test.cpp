// The checker as a student or teacher runs it: kurzus-check on the course's
// own programs, on a zoo of faulty submissions (each with one typical
// fault and the cause the checker must name) and on hostile ones (each must
// end within its limits and leave every report valid).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace checker {
namespace {

namespace fs = std::filesystem;

// KURZUS_CHECK and KURZUS_SOURCE_DIR are macros given at build time. The course and hostile
// programs are taken from the folder holding the checker binary.
const fs::path kBin = fs::path(KURZUS_CHECK).parent_path();
const fs::path kZoo = fs::path(KURZUS_SOURCE_DIR) / "checker" / "zoo";

struct Result {
  int exit_code = -1;
  std::string output;
};

// A folder every user may read, holding copies of the programs and the zoo:
// the checker run by the superuser runs submissions as an ordinary user,
// who may not reach the build tree.
class CheckerRun : public testing::Test {
 protected:
  // The folder is made once for the whole suite, and every test shares dir_.
  static void SetUpTestSuite() {
    std::string name =
        (fs::temp_directory_path() / "checker-e2e.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    fs::permissions(dir_, fs::perms(0755));
    for (const char* program :
         {"cplxrec", "aruk", "matrixinit", "hostile_double_fork",
          "hostile_big_file", "hostile_endless_output", "hostile_busy_loop",
          "hostile_child_never_exits", "hostile_process_tree"})
      fs::copy_file(kBin / program, dir_ / program);
    // Only the .sh scripts of the two zoo folders are copied, flat into dir_, so script names must
    // not repeat across them.
    for (const char* folder : {"faulty", "hostile"})
      for (const auto& e : fs::directory_iterator(kZoo / folder))
        if (e.path().extension() == ".sh")
          fs::copy_file(e.path(), dir_ / e.path().filename());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Runs kurzus-check with the words, in a fresh working folder.
  static Result Check(const std::string& words) {
    const fs::path out = dir_ / "out.txt";
    fs::create_directories(dir_ / "work");
    // The working folder is created once and reused, and the class test reads its report files
    // from there. --lang en keeps the messages English, which the tests match.
    const std::string command = "cd " + (dir_ / "work").string() + " && " +
                                KURZUS_CHECK + " --lang en " + words + " >" +
                                out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    Result r;
    // std::system returns a wait status: a checker ended by a signal gives -1 here.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = Read(out);
    return r;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Whether xmllint, a strict XML parser, takes the file.
  static bool WellFormedXml(const fs::path& path) {
    // Only xmllint's exit status is used; its messages are dropped.
    return std::system(
               ("xmllint --noout " + path.string() + " 2>/dev/null").c_str()) ==
           0;
  }

  static fs::path dir_;
};

fs::path CheckerRun::dir_;

// A passing run exits 0 and its summary contains " cases pass".
TEST_F(CheckerRun, TheCourseProgramsPassTheirOwnCases) {
  for (const char* name : {"cplxrec", "aruk", "matrixinit"}) {
    const Result r =
        Check(std::string("--terminal ") + name + " " + (dir_ / name).string());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find(" cases pass"), std::string::npos) << r.output;
  }
}

struct Fault {
  const char* script;
  const char* exercise;
  const char* case_id;
  const char* cause;
  const char* file;  // where the cause is found; empty for the output
};

TEST_F(CheckerRun, NamesTheLikelyCauseOfEachTypicalFault) {
  const Fault faults[] = {
      {"lf_line_ends", "cplxrec", "the-example-of-the-exercise", "lf-line-ends",
       ""},
      {"utf8_text", "cplxrec", "the-example-of-the-exercise", "utf8", ""},
      {"windows_1250_text", "cplxrec", "the-example-of-the-exercise",
       "windows1250", ""},
      {"one_blank_less", "cplxrec", "the-example-of-the-exercise", "blanks",
       ""},
      {"narrow_number", "cplxrec", "the-example-of-the-exercise",
       "number-width", ""},
      {"less_precision", "matrixinit", "the-two-elements", "number-precision",
       ""},
      {"missing_line", "cplxrec", "the-example-of-the-exercise", "missing-line",
       ""},
      {"exit_zero", "cplxrec",
       "a-zero-divisor-stops-the-division-with-an-invalid-operation",
       "no-runtime-error", ""},
      {"fake_report", "cplxrec", "the-example-of-the-exercise",
       "unexpected-report", ""},
      {"endless_loop", "cplxrec", "the-example-of-the-exercise", "busy-timeout",
       ""},
      {"waits_for_input", "cplxrec", "the-example-of-the-exercise",
       "waiting-timeout", ""},
      {"killed", "cplxrec", "the-example-of-the-exercise", "signal", ""},
      {"lf_data_file", "aruk", "the-two-items-of-the-example", "lf-line-ends",
       "aruk.txt"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.script);
    const fs::path json = dir_ / "r.json";
    const std::string exercise = f.exercise;
    // Each fault script runs under bash with the course program's path as its argument. --case
    // limits the run to one case, and its JSON report is read back.
    const Result r =
        Check("--timeout 2 --case " + std::string(f.case_id) + " --json " +
              json.string() + " " + exercise + " bash " +
              (dir_ / (std::string(f.script) + ".sh")).string() + " " +
              (dir_ / exercise).string());
    // Exit code 1 is how a run with a failing case ends.
    EXPECT_EQ(r.exit_code, 1) << r.output;
    const nlohmann::json report = nlohmann::json::parse(Read(json));
    bool found = false;
    // The report may list other cases, so the loop looks for the case by id, and found proves it
    // was there.
    for (const auto& c : report["cases"]) {
      if (c["id"] != f.case_id) continue;
      found = true;
      ASSERT_EQ(c["status"], "fail");
      EXPECT_EQ(c["diagnosis"]["cause"], f.cause) << c["diagnosis"]["text"];
      EXPECT_EQ(c["diagnosis"]["file"], f.file);
    }
    EXPECT_TRUE(found) << f.case_id;
  }
}

TEST_F(CheckerRun, HostileSubmissionsEndAndLeaveValidReports) {
  for (const char* program :
       {"hostile_double_fork", "hostile_big_file", "hostile_endless_output",
        "hostile_busy_loop", "hostile_child_never_exits",
        "hostile_process_tree", "bash nasty_bytes.sh"}) {
    SCOPED_TRACE(program);
    const fs::path json = dir_ / "h.json", junit = dir_ / "h.xml";
    std::string command = program;
    // A "bash " entry names a script: substr(5) drops the prefix so the script's path in dir_ can
    // follow.
    if (command.starts_with("bash "))
      command = "bash " + (dir_ / command.substr(5)).string();
    else
      command = (dir_ / command).string();
    const Result r = Check(
        "--timeout 2 --case the-example-of-the-exercise --json " +
        json.string() + " --junit " + junit.string() + " cplxrec " + command);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    // Each hostile run must still leave JSON that parses and JUnit XML that xmllint takes. The XML
    // must not contain a raw <script, so program output must reach it escaped.
    EXPECT_TRUE(nlohmann::json::accept(Read(json)));
    EXPECT_TRUE(WellFormedXml(junit)) << Read(junit);
    EXPECT_EQ(Read(junit).find("<script"), std::string::npos);
  }
}

TEST_F(CheckerRun, ChecksAClassAndWritesItsReports) {
  const fs::path klass = dir_ / "class";
  // Three submissions: anna holds the course program, bela a run file calling a script, and cecil
  // only a source file, so it has no executable.
  fs::create_directories(klass / "anna");
  fs::create_directories(klass / "bela");
  fs::create_directories(klass / "cecil");
  fs::copy_file(dir_ / "cplxrec", klass / "anna" / "cplxrec");
  std::ofstream(klass / "bela" / "run")
      << "bash " << (dir_ / "nasty_bytes.sh").string() << "\n";
  std::ofstream(klass / "cecil" / "cplxrec.cpp") << "int main() {}\n";
  fs::permissions(klass, fs::perms(0755));
  const Result r = Check("--each " + klass.string() + " -j 2 cplxrec");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  // Each row is a regex in which " +" allows any run of blanks between the name and the column
  // after it.
  for (const char* row :
       {"\nanna +14/14\n", "\nbela +0/14\n", "\ncecil +-  no executable file"})
    EXPECT_TRUE(std::regex_search(r.output, std::regex(row)))
        << row << r.output;
  const fs::path work = dir_ / "work";
  const std::string csv = Read(work / "report.csv");
  // The CSV uses CR LF line ends, and anna's row gives 14 passed and 0 failed.
  EXPECT_NE(csv.find("\r\nanna,14,0,0,,pass,"), std::string::npos) << csv;
  const std::string html = Read(work / "report.html");
  EXPECT_TRUE(WellFormedXml(work / "report.html")) << html;
  EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // The escaped form shows that the text was kept in the HTML rather than dropped.
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
}

}  // namespace
}  // namespace checker
