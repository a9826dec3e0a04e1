#pragma once
// Whether the Redis primary can be reached, shared by every connection of one store: once a
// command timed out or no primary could be found, the requests after it fail at once (a 503)
// instead of each waiting out its own timeout, while a thread of its own asks again until the
// primary answers.

#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "RedisAddress.h"

namespace orbit::server {

class RedisReachability {
 public:
  // `timeout` bounds each step of a re-check; `every` is the pause between re-checks.
  RedisReachability(RedisAddress address, timeval timeout, int everyMs = 100);
  ~RedisReachability();

  RedisReachability(const RedisReachability&) = delete;
  RedisReachability& operator=(const RedisReachability&) = delete;

  // Throws StoreError while the primary is known to be out of reach.
  void ThrowIfDown() const;
  bool Down() const { return down_.load(std::memory_order_acquire); }
  // Marks it out of reach; the background re-check clears it once a primary answers PING.
  void MarkDown(const std::string& why);

 private:
  void CheckLoop();
  bool Reachable();

  RedisAddress address_;
  timeval timeout_;
  int everyMs_;
  std::atomic<bool> down_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::string why_;
  bool stopping_ = false;
  std::thread checker_;
};

}  // namespace orbit::server
