/*
 * Checks that stepping the engine moves bodies and turns overlaps into trigger calls for both
 * objects, even when a frame's movement jumps clean over a box.
 */
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class PhysicsSystemTest : public PhysicsScene {};

TEST_F(PhysicsSystemTest, BodyMovesAndBothSidesGetEnterThenExit) {
  GameObject* wall = Box("wall", {0, 2, 0}, {4, 0.5f});
  auto* wallContacts = wall->AddComponent<Contacts>();
  Contacts* plane = Plane({0, 0, 0}, {0, 5});
  h.RunFrames(60, 1.f / 60.f);  // one second: through the wall and out the other side
  // 60 frames of 1/60 s at 5 units/s end at y = 5.
  EXPECT_NEAR(plane->transform().position().y, 5.f, 0.05f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter wall", "exit wall"}));
  EXPECT_EQ(wallContacts->log, (std::vector<std::string>{"enter plane", "exit plane"}));
}

TEST_F(PhysicsSystemTest, NoTunnellingThroughAThinBoxAtTwentyFramesPerSecond) {
  Box("thin", {0, 1, 0}, {2, 0.1f});
  Contacts* plane = Plane({0, 0, 0}, {0, 30});
  // At 1.5 units a frame, the plane goes from y = 0 to 1.5, past the box at 1.
  h.RunFrames(4, 0.05f);
  ASSERT_FALSE(plane->log.empty());
  EXPECT_EQ(plane->log.front(), "enter thin");
}

}  // namespace
