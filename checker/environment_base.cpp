/*
 * Fills the parts of a run that do not depend on the system: the command's last word is the
 * program and the words before it form its emulator prefix, so the command needs at least one
 * word.
 */
#include "checker/environment.h"

namespace checker {

Environment BaseEnvironment(const Options& options,
                            const Submission& submission) {
  Environment e;
  transcript::RunRequest& base = e.setup.base;
  base.program = submission.command.back();
  base.emulator.assign(submission.command.begin(),
                       submission.command.end() - 1);
  base.timeout = options.timeout;
  base.output_cap = kOutputCap;
  base.file_size_limit = kFileSizeLimit;
  base.contain = true;
  e.setup.terminal = options.terminal;
  return e;
}

}  // namespace checker
