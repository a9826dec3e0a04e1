/*
 * Checks that Broadcast reports whether a name has listeners, clearing the shared instance before
 * and after so that none carry over.
 */
#include "engine/core/MessageBroadcaster.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBroadcaster, NamedMessages) {
  auto& mb = engine::MessageBroadcaster::Instance();
  mb.Clear();
  int hits = 0;
  auto id = mb.AddListener("refresh", [&] { ++hits; });
  EXPECT_TRUE(mb.Broadcast("refresh"));
  EXPECT_FALSE(mb.Broadcast("other"));
  mb.RemoveListener("refresh", id);
  EXPECT_FALSE(mb.Broadcast("refresh"));
  EXPECT_EQ(hits, 1);
  mb.Clear();
}

}  // namespace
