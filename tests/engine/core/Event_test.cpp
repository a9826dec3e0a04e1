/*
 * Pins down how Event calls its subscribers: in the order they were added, from a snapshot taken
 * when the raise starts, with nested raises finishing inside the outer one, and with removal by id
 * or by owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;

TEST(Event, RaiseUsesASnapshotOfSubscribers) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Captured by reference, because the first subscriber is added before this id is known.
  engine::SubscriptionId second = 0;
  ev.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.Remove(second);                                     // removed during the raise: still runs this time
    ev.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // added: not this time
  });
  second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(Event, NestedRaiseRunsOnTheCallersStack) {
  Event<int> ev;
  std::vector<int> seen;
  ev.Add([&](int v) {
    seen.push_back(v);
    if (v == 1) ev.Raise(2);
  });
  ev.Add([&](int v) { seen.push_back(v * 10); });
  ev.Raise(1);
  // The inner raise adds 2 and 20 before the outer one reaches the second subscriber, which adds
  // 10.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
}

TEST(Event, ClearAndOwnerRemoval) {
  Event<> ev;
  int n = 0;
  int owner = 0;
  ev.Add([&] { ++n; }, &owner);
  ev.Add([&] { n += 10; });
  ev.RemoveOwner(&owner);
  ev.Raise();
  EXPECT_EQ(n, 10);
  ev.Clear();
  ev.Raise();
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(ev.Empty());
}
