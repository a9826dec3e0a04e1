/*
 * Guards a per-level list against a race between reading the store and a new score: a miss hands
 * out a generation, and the list read afterwards is kept only if that number still stands.
 */
#include "TopListCache.h"

namespace orbit::server {

TopListCache::TopListCache(std::chrono::milliseconds timeToLive, std::size_t listSize)
    : timeToLive_(timeToLive), listSize_(listSize) {}

TopListCache::Lookup TopListCache::Find(int level, Clock::time_point now) {
  if (timeToLive_.count() <= 0) return {};
  std::lock_guard lock(mutex_);
  Slot& slot = slots_[level];
  if (slot.text && now < slot.expires) return {slot.text, slot.generation};
  // With no text held, OnStored raises the generation for any score, so a list whose read was
  // overtaken by a score is not kept.
  slot.text.reset();
  return {nullptr, slot.generation};
}

void TopListCache::Store(int level, std::uint64_t generation, std::shared_ptr<const std::string> text,
                         std::size_t entries, std::int64_t lastScore, Clock::time_point now) {
  if (timeToLive_.count() <= 0) return;
  std::lock_guard lock(mutex_);
  Slot& slot = slots_[level];
  if (slot.generation != generation) return;
  slot.text = std::move(text);
  slot.entries = entries;
  slot.lastScore = lastScore;
  slot.expires = now + timeToLive_;
}

void TopListCache::OnStored(int level, std::int64_t score) {
  if (timeToLive_.count() <= 0) return;
  std::lock_guard lock(mutex_);
  Slot& slot = slots_[level];
  // A score equal to the last place's arrives later, so it lands below the list.
  bool entersList = slot.entries < listSize_ || score > slot.lastScore;
  // With 100 of 100 places filled and 20 in the last, a score of 21 drops the text and 20 keeps
  // it.
  if (slot.text && !entersList) return;
  slot.text.reset();
  ++slot.generation;
}

}  // namespace orbit::server
