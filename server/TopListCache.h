#pragma once
// The rank list texts per level kept for a short while between changes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orbit::server {

// The served rank list text per level, kept for a short while. A stored score that can enter
// the list drops it at once, so this process never serves a list older than its own last
// change; changes made by other processes sharing the store show within the time to live.
class TopListCache {
 public:
  using Clock = std::chrono::steady_clock;

  struct Lookup {
    std::shared_ptr<const std::string> text;  // null on a miss
    std::uint64_t generation = 0;             // hand back to Store after a miss
  };

  TopListCache(std::chrono::milliseconds timeToLive, std::size_t listSize);

  Lookup Find(int level, Clock::time_point now = Clock::now());

  // Keeps a list read after a miss, unless a change came in since that miss.
  void Store(int level, std::uint64_t generation, std::shared_ptr<const std::string> text,
             std::size_t entries, std::int64_t lastScore, Clock::time_point now = Clock::now());

  // A player's best at `level` became `score`.
  void OnStored(int level, std::int64_t score);

 private:
  struct Slot {
    std::uint64_t generation = 0;
    std::shared_ptr<const std::string> text;
    std::size_t entries = 0;
    std::int64_t lastScore = 0;
    Clock::time_point expires;
  };

  std::chrono::milliseconds timeToLive_;
  std::size_t listSize_;
  std::mutex mutex_;
  std::unordered_map<int, Slot> slots_;
};

}  // namespace orbit::server
