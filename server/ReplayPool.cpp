/*
 * Runs queued replays on a fixed set of threads, each with its own sandbox. Add puts a job in the
 * queue and wakes one thread, whose Work loop takes it, replays it and hands the verdict to the
 * callback. One mutex guards the queue, its byte count and the stop flag.
 */
#include "ReplayPool.h"

namespace orbit::server {

ReplayPool::ReplayPool(int workers, SandboxSettings settings, std::size_t maxJobs, std::size_t maxBytes,
                       OnVerdict onVerdict)
    : onVerdict_(std::move(onVerdict)), maxJobs_(maxJobs), maxBytes_(maxBytes) {
  for (int i = 0; i < workers; ++i) {
    sandboxes_.push_back(std::make_unique<ReplaySandbox>(settings));
    // The thread holds the sandbox's own address, which stays put when the vector grows.
    threads_.emplace_back([this, sandbox = sandboxes_.back().get()] { Work(*sandbox); });
  }
}

ReplayPool::~ReplayPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  // A replay already running finishes and reports its verdict before its thread can be joined.
  for (std::thread& thread : threads_) thread.join();
}

bool ReplayPool::HasRoom(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  // Only waiting jobs count. With a limit of 100 bytes and 80 queued, a job of 20 fits and one of
  // 21 does not.
  return jobs_.size() < maxJobs_ && bytes_ + bytes <= maxBytes_;
}

void ReplayPool::Add(ReplayJob job) {
  {
    std::lock_guard lock(mutex_);
    // The size is read before the move empties the proof.
    bytes_ += job.proof.size();
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

std::size_t ReplayPool::Waiting() {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void ReplayPool::Work(ReplaySandbox& sandbox) {
  for (;;) {
    ReplayJob job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs left at the stop stay pending in the store and are queued again at the next start.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      bytes_ -= job.proof.size();
    }
    ReplayOutcome outcome = sandbox.Run(job.proof);
    // Called without the lock, so the callback may use the pool's queue methods; several threads
    // may be in it at once.
    onVerdict_(job, Disagreement(job.submission, outcome), outcome);
  }
}

}  // namespace orbit::server
