#pragma once
// The server's local replay workers and their bounded, fair queue of jobs.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RankStore.h"
#include "ReplaySandbox.h"

namespace orbit::server {

// The local replay workers: a queue of jobs and one thread per worker process, each handing
// jobs to its own sandbox. The queue is bounded in jobs and in bytes, so a flood of uploads
// is refused instead of piling up; the store keeps every pending job, so a restart queues
// again whatever this process never got to. Waiting jobs are served round-robin across
// client addresses and, within an address, across players: a flood from one address or one
// id waits behind its own jobs, not in front of everyone else's.
class ReplayPool {
 public:
  // Called on a worker's thread with each job's verdict: empty reason = verified.
  using OnVerdict = std::function<void(const ReplayJob& job, const std::string& reason, const ReplayOutcome& outcome)>;

  struct Limits {
    std::size_t jobs = 10000;
    std::size_t bytes = 256 << 20;
    std::size_t perAddress = RankStore::MAX_WAITING_PER_ADDRESS;
    // Past it a player's oldest waiting job gives way to the newest.
    std::size_t perPlayer = RankStore::MAX_WAITING_PER_PLAYER;
  };
  enum class Admission { Queued, Full, AddressFull };

  ReplayPool(int workers, SandboxSettings settings, Limits limits, OnVerdict onVerdict);
  ~ReplayPool();

  ReplayPool(const ReplayPool&) = delete;
  ReplayPool& operator=(const ReplayPool&) = delete;

  // The room check, the keeping of the job (`keep` stores it and returns it with its number)
  // and the queueing in one step, so no two uploads both take the last place. `keep` is not
  // called when there is no room; what it throws comes out of here with nothing queued.
  Admission Admit(const std::string& address, const std::string& id, std::size_t bytes,
                  const std::function<ReplayJob()>& keep);
  // Queues the job whatever the room (a job already stored must not be lost: a restart's).
  void Add(ReplayJob job);
  std::size_t Waiting();

  static constexpr const char* REPLACED = RankStore::REPLACED;

 private:
  struct AddressQueue {
    std::map<std::string, std::deque<ReplayJob>> players;
    std::deque<std::string> turn;  // players with jobs, next first
    std::size_t jobs = 0;
  };

  void Work(ReplaySandbox& sandbox);
  // Under the lock: queues the job; a job it pushed out of the player's share, if any.
  std::optional<ReplayJob> Push(ReplayJob job);
  // Under the lock, with a job waiting: the next one in turn.
  ReplayJob Pop();

  OnVerdict onVerdict_;
  Limits limits_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::map<std::string, AddressQueue> addresses_;
  std::deque<std::string> turn_;  // addresses with jobs, next first
  std::size_t waiting_ = 0;
  std::size_t bytes_ = 0;
  bool stopping_ = false;
  std::vector<std::unique_ptr<ReplaySandbox>> sandboxes_;
  std::vector<std::thread> threads_;
};

}  // namespace orbit::server
