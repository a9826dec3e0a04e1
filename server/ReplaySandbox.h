#pragma once
// One replay worker process with capped memory, CPU and wall clock, fed over a pipe.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "ReplayVerdict.h"

namespace orbit::server {

struct SandboxSettings {
  std::string program = "/proc/self/exe";  // this server's binary, run as a replay worker
  std::string assetsDir = "assets";
  std::chrono::milliseconds deadline{10000};  // wall clock per replay
  std::size_t memoryBytes = std::size_t{512} << 20;  // address space of the worker; 0 = no cap
  int cpuSeconds = 10;                          // per replay
};

// One replay worker process, fed over a pipe: a hostile record's worst is a killed worker.
// The worker's address space and file sizes are capped and each replay has a CPU limit of
// its own; the wall-clock deadline is kept here. A worker past it is killed and the replay
// ends with "timeout"; a worker that dies ends it with the way it died. Either way the next
// replay starts a fresh worker. Each worker's temporary files live in a folder this side
// removes when it reaps the worker. One caller at a time.
class ReplaySandbox {
 public:
  explicit ReplaySandbox(SandboxSettings settings);
  ~ReplaySandbox();

  ReplaySandbox(const ReplaySandbox&) = delete;
  ReplaySandbox& operator=(const ReplaySandbox&) = delete;

  ReplayOutcome Run(std::string_view record);
  // The worker's process id, -1 between workers (for tests that kill it).
  pid_t WorkerPid() const { return pid_; }

 private:
  bool Start(std::string& error);
  // Kills the worker (if still there) and says how it ended.
  std::string Reap(bool kill);

  SandboxSettings settings_;
  pid_t pid_ = -1;
  int toWorker_ = -1;
  int fromWorker_ = -1;
  std::string scratch_;  // the worker's temporary folder
};

// The worker's side: reads records from standard input and answers on standard output until
// the input ends. Returns the exit status.
int RunReplayWorker(const std::string& assetsDir, int cpuSeconds);

}  // namespace orbit::server
