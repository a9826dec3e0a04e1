/*
 * Keeps answer texts in one map under string keys that begin with the level, with every use of the
 * map under one mutex. Expiry is checked only in Find and in a Store that finds the map full; no
 * timer sweeps old slots away.
 */
#include "StandingCache.h"

#include <string_view>

namespace orbit::server {

StandingCache::StandingCache(std::chrono::milliseconds timeToLive, std::size_t maxEntries)
    : timeToLive_(timeToLive), maxEntries_(maxEntries) {}

std::shared_ptr<const std::string> StandingCache::Find(int level, const std::string& id, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(KeyOf(level, id));
  if (it == slots_.end()) return nullptr;
  if (now >= it->second.expires) {
    slots_.erase(it);
    return nullptr;
  }
  return it->second.text;
}

void StandingCache::Store(int level, const std::string& id, std::shared_ptr<const std::string> text,
                          Clock::time_point now) {
  // With a time to live of zero or less nothing is kept, so each Find misses.
  if (timeToLive_.count() <= 0) return;
  std::lock_guard lock(mutex_);
  if (slots_.size() >= maxEntries_) {
    std::erase_if(slots_, [&](const auto& slot) { return now >= slot.second.expires; });
    if (slots_.size() >= maxEntries_) slots_.clear();
  }
  slots_[KeyOf(level, id)] = Slot{std::move(text), now + timeToLive_};
}

void StandingCache::OnStored(int level, const std::string& id) {
  std::lock_guard lock(mutex_);
  slots_.erase(KeyOf(level, id));
}

void StandingCache::DropLevel(int level) {
  // The slash keeps level 1 from matching the keys of level 12.
  const std::string prefix = std::to_string(level) + "/";
  std::lock_guard lock(mutex_);
  std::erase_if(slots_, [&](const auto& slot) { return std::string_view(slot.first).starts_with(prefix); });
}

}  // namespace orbit::server
