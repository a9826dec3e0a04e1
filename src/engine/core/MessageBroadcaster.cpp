/*
 * Keeps one parameterless event per message name in a single shared instance, and Broadcast raises
 * the event found under the name.
 */
#include "engine/core/MessageBroadcaster.h"

#include "engine/core/Log.h"

namespace engine {

MessageBroadcaster& MessageBroadcaster::Instance() {
  static MessageBroadcaster instance;
  return instance;
}

SubscriptionId MessageBroadcaster::AddListener(std::string_view message, std::function<void()> callback,
                                               const void* owner) {
  auto it = events_.find(message);
  // The std::string key is built only for a new name; lookups use the string_view directly.
  if (it == events_.end()) it = events_.emplace(std::string(message), Event<>{}).first;
  return it->second.Add(std::move(callback), owner);
}

void MessageBroadcaster::RemoveListener(std::string_view message, SubscriptionId id) {
  if (auto it = events_.find(message); it != events_.end()) it->second.Remove(id);
}

void MessageBroadcaster::RemoveOwner(const void* owner) {
  for (auto& [name, ev] : events_) ev.RemoveOwner(owner);
}

bool MessageBroadcaster::Broadcast(std::string_view message) {
  auto it = events_.find(message);
  // An entry outlives its last listener, so finding the name is not enough.
  if (it == events_.end() || it->second.Empty()) {
    // All names share this throttle, so a different unheard message within the interval is only
    // counted.
    static LogThrottle throttle;
    throttle.Log("message: no listener " + std::string(message));
    return false;
  }
  it->second.Raise();
  return true;
}

void MessageBroadcaster::Clear() { events_.clear(); }

}  // namespace engine
