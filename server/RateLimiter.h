#pragma once
// Uploads a second per client address, as token buckets.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orbit::server {

// A token bucket per client address: `perSecond` requests a second, bursts of the same size
// (at least one).
// A rate of 0 or less lets everything through.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(double perSecond);

  bool Allow(const std::string& address, Clock::time_point now = Clock::now());
  double Rate() const { return perSecond_; }

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
  };

  void DropIdleBuckets(Clock::time_point now);

  double perSecond_;
  double capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace orbit::server
