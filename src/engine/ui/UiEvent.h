#pragma once
// A widget's event (a button's click, a toggle's change): an Event with the listener calls
// UI code expects. Copies of a widget keep its listeners.
#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UiEvent : public Event<Args...> {
 public:
  using Callback = typename Event<Args...>::Callback;

  SubscriptionId AddListener(Callback callback) { return this->Add(std::move(callback)); }
  void RemoveListener(SubscriptionId id) { this->Remove(id); }
  void RemoveAllListeners() { this->Clear(); }
  size_t ListenerCount() const { return this->Count(); }
  void Invoke(Args... args) const { this->Raise(args...); }
};

}  // namespace engine
