// The processes of a running program, and containing them: a run that
// contains its program starts it under a supervisor process of its own,
// which kills and reaps everything the program started when the run ends.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <vector>

#include "tools/common/start.h"

namespace transcript {

// How a run's processes ended.
struct Ending {
  int status = 0;  // the program's wait status
  // User and system CPU time of the program and of those of its
  // descendants that were reaped.
  std::chrono::milliseconds cpu_time{0};
  // Processes still running when the program ended or the run was stopped,
  // which had to be killed; counted only for a contained run.
  int descendants_killed = 0;
};

// A started program as the runner's dialogue with it sees it.
class RunProcesses {
 public:
  virtual ~RunProcesses() = default;
  // Without waiting: whether the program has ended (for a contained run:
  // and everything it started is gone). Once true, ending() holds the end.
  virtual bool Ended() = 0;
  // Ends the run at once: kills the program and what it started, and waits
  // for them.
  virtual void Kill() = 0;
  // Whether nothing of the run is left once it has ended, so that no more
  // output can come and none need be waited for.
  virtual bool contained() const = 0;
  const Ending& ending() const { return ending_; }

 protected:
  Ending ending_;
};

struct Launch {
  tools::Started started;
  std::unique_ptr<RunProcesses> processes;  // unless started.failed
};

// Starts the program as `start` says, under a supervisor process made for
// this run alone. `keep` lists the descriptors the program's preparation
// uses; the supervisor closes all others it inherited and, once the program
// runs, those too.
Launch StartContained(const tools::StartRequest& start, std::vector<int> keep);

// User plus system time.
std::chrono::milliseconds CpuTime(const rusage& usage);

}  // namespace transcript
