/*
 * Keeps callbacks in a shared vector that is not edited once stored: Add and Replace build a new
 * one and swap the pointer, while Raise holds the old one alive. A callback removed during a raise
 * can therefore still run in it, and one added waits for the next raise.
 */
#pragma once
// Callback list. Subscribing replaces the list as a whole, so a raise in progress
// runs on the snapshot it started with; nested raises run on the caller's stack.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using SubscriptionId = uint32_t;

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  SubscriptionId Add(Callback cb, const void* owner = nullptr) {
    auto next = std::make_shared<List>(list_ ? *list_ : List{});
    // Ids start at 1 and Clear does not reset the counter, so an old id does not match a later
    // subscriber unless the counter wraps.
    SubscriptionId id = ++lastId_;
    next->push_back(Entry{id, owner, std::move(cb)});
    list_ = std::move(next);
    return id;
  }
  void Remove(SubscriptionId id) {
    Replace([id](const Entry& e) { return e.id == id; });
  }
  // Entries added without an owner store null, so passing null drops all of those.
  void RemoveOwner(const void* owner) {
    Replace([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() { list_.reset(); }
  bool Empty() const { return !list_ || list_->empty(); }
  size_t Count() const { return list_ ? list_->size() : 0; }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot)
      if (e.callback) e.callback(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    SubscriptionId id;
    const void* owner;
    Callback callback;
  };
  using List = std::vector<Entry>;

  template <class Pred>
  void Replace(Pred drop) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (const Entry& e : *list_)
      if (!drop(e)) next->push_back(e);
    list_ = std::move(next);
  }

  std::shared_ptr<const List> list_;
  SubscriptionId lastId_ = 0;
};

}  // namespace engine
