/*
 * Tests StartProgram with real programs. A successful start leaves the child for the caller to
 * reap. A missing path reports kExecStep with ENOENT and has reaped the child already. A
 * preparation's own step number comes back with its errno. A given environment replaces this
 * process's own.
 */
#include "tools/common/start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tools {
namespace {

char kTrue[] = "/bin/true";
char kMissing[] = "/nonexistent/program";
char* const kTrueArgv[] = {kTrue, nullptr};
char* const kMissingArgv[] = {kMissing, nullptr};

// On success StartProgram does not wait, so the test reaps the child itself and checks that it
// exited with 0.
TEST(StartProgram, RunsTheProgram) {
  StartRequest request;
  request.argv = kTrueArgv;
  const Started s = StartProgram(request);
  ASSERT_FALSE(s.failed) << s.failure.error;
  int status = 0;
  ASSERT_EQ(::waitpid(s.pid, &status, 0), s.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StartProgram, ReportsAFailedExec) {
  StartRequest request;
  request.argv = kMissingArgv;
  const Started s = StartProgram(request);
  EXPECT_TRUE(s.failed);
  EXPECT_EQ(s.failure.step, kExecStep);
  EXPECT_EQ(s.failure.error, ENOENT);
  // The failed child has been reaped already.
  EXPECT_EQ(::waitpid(s.pid, nullptr, WNOHANG), -1);
}

TEST(StartProgram, ReportsTheStepOfAFailedPreparation) {
  StartRequest request;
  request.argv = kTrueArgv;
  // The preparation returns step 7 when chdir fails. chdir leaves ENOENT in errno, and
  // ReportAndExit sends it together with the step.
  request.prepare = [] { return ::chdir("/nonexistent/dir") == 0 ? 0 : 7; };
  const Started s = StartProgram(request);
  EXPECT_TRUE(s.failed);
  EXPECT_EQ(s.failure.step, 7);
  EXPECT_EQ(s.failure.error, ENOENT);
}

TEST(StartProgram, GivesTheProgramItsEnvironment) {
  // The script exits with 0 only when ONLY is yes, which holds only in the environment passed
  // here.
  char sh[] = "/bin/sh", c[] = "-c", script[] = "test \"$ONLY\" = yes";
  char only[] = "ONLY=yes";
  char* const argv[] = {sh, c, script, nullptr};
  char* const envp[] = {only, nullptr};
  StartRequest request;
  request.argv = argv;
  // With envp set, execve is used without a PATH lookup, so argv[0] must be a full path.
  request.envp = envp;
  const Started s = StartProgram(request);
  ASSERT_FALSE(s.failed);
  int status = 0;
  ASSERT_EQ(::waitpid(s.pid, &status, 0), s.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tools
