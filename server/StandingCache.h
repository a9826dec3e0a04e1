#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orbit::server {

// Served standing texts per (level, player), kept for a short while. A player's own new best
// drops theirs at once; others' changes show within the time to live. Bounded: when full, the
// expired ones go, and if none has, all of them.
class StandingCache {
 public:
  using Clock = std::chrono::steady_clock;

  StandingCache(std::chrono::milliseconds timeToLive, std::size_t maxEntries);

  std::shared_ptr<const std::string> Find(int level, const std::string& id, Clock::time_point now = Clock::now());
  void Store(int level, const std::string& id, std::shared_ptr<const std::string> text,
             Clock::time_point now = Clock::now());
  void OnStored(int level, const std::string& id);
  // Everything of the level (a verdict may move anyone).
  void DropLevel(int level);

 private:
  struct Slot {
    std::shared_ptr<const std::string> text;
    Clock::time_point expires;
  };
  static std::string KeyOf(int level, const std::string& id) { return std::to_string(level) + "/" + id; }

  std::chrono::milliseconds timeToLive_;
  std::size_t maxEntries_;
  std::mutex mutex_;
  std::unordered_map<std::string, Slot> slots_;
};

}  // namespace orbit::server
