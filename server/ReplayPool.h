#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "RankStore.h"
#include "ReplaySandbox.h"

namespace orbit::server {

// The local replay workers: a queue of jobs and one thread per worker process, each handing
// jobs to its own sandbox. The queue is bounded in jobs and in bytes, so a flood of uploads
// is refused instead of piling up; the store keeps every pending job, so a restart queues
// again whatever this process never got to.
class ReplayPool {
 public:
  // Called on a worker's thread with each job's verdict: empty reason = verified.
  using OnVerdict = std::function<void(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome)>;

  ReplayPool(int workers, SandboxSettings settings, std::size_t maxJobs, std::size_t maxBytes, OnVerdict onVerdict);
  ~ReplayPool();

  ReplayPool(const ReplayPool&) = delete;
  ReplayPool& operator=(const ReplayPool&) = delete;

  // Whether a job of `bytes` fits in the queue now.
  bool HasRoom(std::size_t bytes);
  // Queues the job even when the queue is full (a job already stored must not be lost).
  void Add(ReplayJob job);
  std::size_t Waiting();

 private:
  void Work(ReplaySandbox& sandbox);

  OnVerdict onVerdict_;
  std::size_t maxJobs_;
  std::size_t maxBytes_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ReplayJob> jobs_;
  std::size_t bytes_ = 0;
  bool stopping_ = false;
  std::vector<std::unique_ptr<ReplaySandbox>> sandboxes_;
  std::vector<std::thread> threads_;
};

}  // namespace orbit::server
