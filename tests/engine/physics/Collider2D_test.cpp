#include "engine/physics/Collider2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class Collider2DTest : public PhysicsScene {};

TEST_F(Collider2DTest, DisablingADestroyedOrInactiveColliderEndsContact) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2});
  Contacts* plane = Plane({0, 0, 0}, {0, 0});
  h.RunFrames(3);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter zone"}));
  zone->SetActive(false);
  h.RunFrames(3);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter zone", "exit zone"}));
  zone->SetActive(true);
  h.RunFrames(3);
  EXPECT_EQ(plane->log.back(), "enter zone");
  h.engine().Destroy(zone);
  h.RunFrames(3);  // the other side is gone: nobody is handed a dead collider
  EXPECT_EQ(plane->log.back(), "enter zone");
}

// A plane that died with its collider off and was put back elsewhere before the collider
// came on again: it touches what is at its new place.
TEST_F(Collider2DTest, AColliderEnabledAfterItsBodyMovedTouchesWhereTheBodyIsNow) {
  Box("pad", {0, -7, 0}, {1, 1});
  Contacts* plane = Plane({4, -5, 0}, {0, 0});
  auto* collider = plane->GetComponent<CircleCollider2D>();
  h.RunFrames(2, 1.f / 60.f);
  collider->SetEnabled(false);
  h.RunFrames(2, 1.f / 60.f);
  plane->transform().SetPosition({0, -7, 0});
  collider->SetEnabled(true);
  h.RunFrames(3, 1.f / 60.f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter pad"}));
  EXPECT_TRUE(collider->OverlapPoint({0, -7}));
}

TEST_F(Collider2DTest, TemplateCopiesGetTheirOwnColliders) {
  GameObject* tmpl = h.engine().CreateTemplate("ring");
  tmpl->AddComponent<CircleCollider2D>()->radius = 1;
  h.engine().Instantiate(tmpl, {0, 0, 0}, {});
  h.engine().Instantiate(tmpl, {5, 0, 0}, {});
  h.Step();
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPointAll({10, 0}).size(), 0u);
}

}  // namespace
