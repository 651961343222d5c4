// On Windows a submission runs directly, in a job object that holds its
// limits (tools/transcript/runner_windows.cpp): there is no sandbox, no
// Wine and no other user to run it as.
#include "checker/environment.h"

namespace checker {

std::variant<Environment, ExerciseError> MakeEnvironment(
    const Options& options, const Submission& submission) {
  Environment e = BaseEnvironment(options, submission);
  e.setup.base.memory_limit = kMemoryLimit;
  e.setup.terminal = false;  // the runner has no terminal on Windows
  e.setup.conditions.push_back("windows");
  return e;
}

}  // namespace checker
