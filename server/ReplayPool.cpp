/*
 * Spreads replay jobs over worker threads, each with its own sandbox. Admit and Add put a job in
 * through Push and wake one thread; Work takes the next with Pop, replays it and reports the
 * verdict. One mutex guards the queues, the turns and the counts, and it is released before a
 * replay or a verdict callback, so a slow one does not hold up uploads.
 */
#include "ReplayPool.h"

namespace orbit::server {

ReplayPool::ReplayPool(int workers, SandboxSettings settings, Limits limits, OnVerdict onVerdict)
    : onVerdict_(std::move(onVerdict)), limits_(limits) {
  for (int i = 0; i < workers; ++i) {
    sandboxes_.push_back(std::make_unique<ReplaySandbox>(settings));
    threads_.emplace_back([this, sandbox = sandboxes_.back().get()] { Work(*sandbox); });
  }
}

ReplayPool::~ReplayPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  // A replay under way still finishes and reports, so whatever onVerdict_ uses must outlive this
  // join.
  for (std::thread& thread : threads_) thread.join();
}

ReplayPool::Admission ReplayPool::Admit(const std::string& address, const std::string& id, std::size_t bytes,
                                        const std::function<ReplayJob()>& keep) {
  std::optional<ReplayJob> replaced;
  {
    std::lock_guard lock(mutex_);
    auto queue = addresses_.find(address);
    std::size_t fromAddress = queue == addresses_.end() ? 0 : queue->second.jobs;
    // A player at its share only swaps its oldest job for this one: no more room taken.
    bool swaps = false;
    if (queue != addresses_.end()) {
      auto player = queue->second.players.find(id);
      swaps = player != queue->second.players.end() && player->second.size() >= limits_.perPlayer;
    }
    if (!swaps) {
      if (waiting_ >= limits_.jobs || bytes_ + bytes > limits_.bytes) return Admission::Full;
      if (fromAddress >= limits_.perAddress) return Admission::AddressFull;
    }
    // keep runs under the lock, so it must not call back into the pool.
    ReplayJob job = keep();
    job.address = address;
    replaced = Push(std::move(job));
  }
  ready_.notify_one();
  // Its upload stays pending otherwise, for ever in the default list.
  if (replaced) onVerdict_(*replaced, REPLACED, ReplayOutcome{});
  return Admission::Queued;
}

void ReplayPool::Add(ReplayJob job) {
  std::optional<ReplayJob> replaced;
  {
    std::lock_guard lock(mutex_);
    replaced = Push(std::move(job));
  }
  ready_.notify_one();
  if (replaced) onVerdict_(*replaced, REPLACED, ReplayOutcome{});
}

// The counts include the new job before the share is checked: with a share of 2 and A, B waiting,
// C makes three and A comes out. The player keeps its place in turn.
std::optional<ReplayJob> ReplayPool::Push(ReplayJob job) {
  AddressQueue& queue = addresses_[job.address];
  if (queue.jobs == 0) turn_.push_back(job.address);
  std::deque<ReplayJob>& jobs = queue.players[job.submission.id];
  if (jobs.empty()) queue.turn.push_back(job.submission.id);
  bytes_ += job.proof.size();
  jobs.push_back(std::move(job));
  ++queue.jobs;
  ++waiting_;
  if (jobs.size() <= limits_.perPlayer) return std::nullopt;
  ReplayJob oldest = std::move(jobs.front());
  jobs.pop_front();
  --queue.jobs;
  --waiting_;
  bytes_ -= oldest.proof.size();
  return oldest;
}

// Takes one job and sends its player and address to the back if they have more. With a1, a2, b1 at
// address X and c1 at Y, the order is a1, c1, b1, a2.
ReplayJob ReplayPool::Pop() {
  std::string address = std::move(turn_.front());
  turn_.pop_front();
  AddressQueue& queue = addresses_[address];
  std::string id = std::move(queue.turn.front());
  queue.turn.pop_front();
  std::deque<ReplayJob>& jobs = queue.players[id];
  ReplayJob job = std::move(jobs.front());
  jobs.pop_front();
  --queue.jobs;
  --waiting_;
  bytes_ -= job.proof.size();
  if (jobs.empty()) queue.players.erase(id);
  else queue.turn.push_back(std::move(id));
  // An address with no jobs is erased, not requeued: Push adds a turn only at zero jobs, so an
  // address stands in turn_ once.
  if (queue.jobs == 0) addresses_.erase(address);
  else turn_.push_back(std::move(address));
  return job;
}

std::size_t ReplayPool::Waiting() {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void ReplayPool::Work(ReplaySandbox& sandbox) {
  for (;;) {
    ReplayJob job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || waiting_ > 0; });
      // Jobs left at the stop stay pending in the store and are queued again at the next start.
      if (stopping_) return;
      job = Pop();
    }
    ReplayOutcome outcome = sandbox.Run(job.proof);
    onVerdict_(job, Disagreement(job.submission, outcome), outcome);
  }
}

}  // namespace orbit::server
