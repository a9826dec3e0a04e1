/*
 * Holds one shared answer to whether the Redis primary can be reached, so requests fail without
 * touching the network while it cannot. MarkDown raises the flag and wakes the checker thread,
 * which connects and sends PING until that works and then lowers it.
 */
#include "RedisReachability.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <memory>

#include "RankStore.h"

namespace orbit::server {

// checker_ is declared last, so the thread starts only after the mutex, flag and settings it uses
// exist.
RedisReachability::RedisReachability(RedisAddress address, timeval timeout, int everyMs)
    : address_(std::move(address)), timeout_(timeout), everyMs_(everyMs), checker_([this] { CheckLoop(); }) {}

RedisReachability::~RedisReachability() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  checker_.join();
}

void RedisReachability::ThrowIfDown() const {
  if (!Down()) return;
  std::lock_guard lock(mutex_);
  throw StoreError("redis: out of reach (" + why_ + ")");
}

void RedisReachability::MarkDown(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    if (down_.load(std::memory_order_relaxed)) return;
    why_ = why;
    down_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
}

bool RedisReachability::Reachable() {
  std::string error;
  std::unique_ptr<redisContext, void (*)(redisContext*)> context(ConnectToPrimary(address_, timeout_, error), redisFree);
  if (!context) return false;
  RedisReply pong = RedisCommand(context.get(), {"PING"});
  return pong && pong->type == REDIS_REPLY_STATUS;
}

void RedisReachability::CheckLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || down_.load(std::memory_order_relaxed); });
    if (stopping_) return;
    // The network check runs unlocked, so MarkDown and ThrowIfDown do not wait for it; the
    // destructor's join does.
    lock.unlock();
    const bool back = Reachable();
    lock.lock();
    if (back) {
      down_.store(false, std::memory_order_release);
      continue;
    }
    wake_.wait_for(lock, std::chrono::milliseconds(everyMs_), [this] { return stopping_; });
  }
}

}  // namespace orbit::server
