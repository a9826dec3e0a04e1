#pragma once
// Named global messages: any code may listen to or broadcast a message by name.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class MessageBroadcaster {
 public:
  static MessageBroadcaster& Instance();
  SubscriptionId AddListener(std::string_view message, std::function<void()> callback, const void* owner = nullptr);
  void RemoveListener(std::string_view message, SubscriptionId id);
  void RemoveOwner(const void* owner);
  // Returns false (and logs) when nobody listens.
  bool Broadcast(std::string_view message);
  void Clear();

 private:
  std::map<std::string, Event<>, std::less<>> events_;
};

}  // namespace engine
