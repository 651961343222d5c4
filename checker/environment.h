// How a submission's runs are made on this machine: the limits of every
// run, the ordinary user it runs as, Wine for a Windows program, and the
// conditions that rule some cases out here.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "checker/exercise.h"
#include "checker/options.h"
#include "checker/session.h"
#include "checker/submission.h"
#include "checker/wine.h"

namespace checker {

// What each run may take; the output cap comes on top of what the case
// expects.
inline constexpr std::size_t kOutputCap = 1 << 20;
inline constexpr std::uint64_t kFileSizeLimit = 64ull << 20;
inline constexpr std::uint64_t kMemoryLimit = 2ull << 30;
// The ordinary user the superuser's checker runs submissions as.
inline constexpr int kNobody = 65534;

struct Environment {
  RunSetup setup;
  std::optional<Wine> wine;  // started for a Windows program
  bool sandboxed = false;    // each run in bubblewrap's sandbox
};

// The runs every system makes alike: the submission's command, its time
// limit and the limits above but memory's (environment_base.cpp).
Environment BaseEnvironment(const Options& options,
                            const Submission& submission);

// Prepares the runs of `submission`; the error is in both languages.
std::variant<Environment, ExerciseError> MakeEnvironment(
    const Options& options, const Submission& submission);

}  // namespace checker
