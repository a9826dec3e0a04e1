/*
 * Allows or refuses a call by keeping a bucket per address, which Allow refills for the time
 * passed and charges one token, all under one mutex.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace orbit::server {

namespace {
// Past this many addresses the full buckets are dropped, so a flood of addresses cannot grow the map.
constexpr std::size_t MAX_BUCKETS = 100000;
}

// Capacity is at least one: at 0.5 a second, a bucket of 0.5 could never hold the whole token
// Allow takes.
RateLimiter::RateLimiter(double perSecond) : perSecond_(perSecond), capacity_(std::max(1.0, perSecond)) {}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= MAX_BUCKETS) DropIdleBuckets(now);
    found = buckets_.emplace(address, Bucket{capacity_, now}).first;
  }
  Bucket& bucket = found->second;
  double elapsed = std::chrono::duration<double>(now - bucket.last).count();
  bucket.tokens = std::min(capacity_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
  bucket.last = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

// Needs the lock Allow holds. A bucket that is full again acts like a new one, so dropping it
// loses nothing.
void RateLimiter::DropIdleBuckets(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& item) {
    double elapsed = std::chrono::duration<double>(now - item.second.last).count();
    return item.second.tokens + elapsed * perSecond_ >= capacity_;
  });
}

}  // namespace orbit::server
