/*
 * Runs the physics components through a headless engine. A test builds objects with Box and Plane,
 * runs frames on the fixture's Harness, then checks either the log that a Contacts component
 * gathered or the answer of a Physics2D query. A log keeps growing for the whole test, so a check
 * compares the full history or just its last entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/app/Harness.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Records trigger calls in arrival order, so a test can check both how many came and which came
// first. It reads the other collider's name inside the call, so that collider must still be usable
// during an exit.
struct Contacts : Component {
  ENGINE_COMPONENT(Contacts)
 public:
  std::vector<std::string> log;
  void OnTriggerEnter2D(Collider2D* other) override { log.push_back("enter " + other->name()); }
  void OnTriggerExit2D(Collider2D* other) override { log.push_back("exit " + other->name()); }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  // The size is written after the component is added, so the collider has to honour fields set
  // later than that. It is the full extent: height 0.5 at y = 2 covers 1.75 to 2.25.
  GameObject* Box(const char* name, Vector3 pos, Vector2 size, int layer = 0) {
    auto* go = h.engine().CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider2D>()->size = size;
    return go;
  }
  // Returns the log, not the object; tests reach the transform and the collider through it. The
  // collider is added before the Rigidbody2D, so it has to join a body that arrives later.
  Contacts* Plane(Vector3 pos, Vector2 velocity) {
    auto* go = h.engine().CreateGameObject("plane");
    go->transform().SetPosition(pos);
    go->AddComponent<CircleCollider2D>()->radius = 0.1f;
    go->AddComponent<Rigidbody2D>()->SetVelocity(velocity);
    return go->AddComponent<Contacts>();
  }
  Harness h;
};

TEST_F(PhysicsComponents, BodyMovesAndBothSidesGetEnterThenExit) {
  GameObject* wall = Box("wall", {0, 2, 0}, {4, 0.5f});
  auto* wallContacts = wall->AddComponent<Contacts>();
  Contacts* plane = Plane({0, 0, 0}, {0, 5});
  h.RunFrames(60, 1.f / 60.f);  // one second: through the wall and out the other side
  EXPECT_NEAR(plane->transform().position().y, 5.f, 0.05f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter wall", "exit wall"}));
  EXPECT_EQ(wallContacts->log, (std::vector<std::string>{"enter plane", "exit plane"}));
}

TEST_F(PhysicsComponents, NoTunnellingThroughAThinBoxAtTwentyFramesPerSecond) {
  Box("thin", {0, 1, 0}, {2, 0.1f});
  Contacts* plane = Plane({0, 0, 0}, {0, 30});
  // Each frame carries the plane 30 * 0.05 = 1.5 units, from y = 0 to 1.5 in the first, while the
  // box fills only 0.95 to 1.05. Checking end positions alone would miss it.
  h.RunFrames(4, 0.05f);
  // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
  ASSERT_FALSE(plane->log.empty());
  EXPECT_EQ(plane->log.front(), "enter thin");
}

TEST_F(PhysicsComponents, LayerMatrixFiltersPairs) {
  Box("ghost", {0, 1, 0}, {2, 0.5f}, 8);
  Box("solid", {0, 2, 0}, {2, 0.5f}, 9);
  Physics2D::SetLayerCollision(0, 8, false);
  Contacts* plane = Plane({0, 0, 0}, {0, 10});
  h.RunFrames(30, 1.f / 60.f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter solid", "exit solid"}));
}

TEST_F(PhysicsComponents, DisablingADestroyedOrInactiveColliderEndsContact) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2});
  Contacts* plane = Plane({0, 0, 0}, {0, 0});
  h.RunFrames(3);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter zone"}));
  // Neither object moves in this test, so the exit can only come from the zone going inactive.
  zone->SetActive(false);
  h.RunFrames(3);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter zone", "exit zone"}));
  zone->SetActive(true);
  h.RunFrames(3);
  EXPECT_EQ(plane->log.back(), "enter zone");
  h.engine().Destroy(zone);
  h.RunFrames(3);  // the other side is gone: nobody is handed a dead collider
  // The last entry is still the enter: destroying the zone adds no exit to the log.
  EXPECT_EQ(plane->log.back(), "enter zone");
}

// A plane that died with its collider off and was put back elsewhere before the collider
// came on again: it touches what is at its new place.
TEST_F(PhysicsComponents, AColliderEnabledAfterItsBodyMovedTouchesWhereTheBodyIsNow) {
  Box("pad", {0, -7, 0}, {1, 1});
  Contacts* plane = Plane({4, -5, 0}, {0, 0});
  auto* collider = plane->GetComponent<CircleCollider2D>();
  h.RunFrames(2, 1.f / 60.f);
  collider->SetEnabled(false);
  h.RunFrames(2, 1.f / 60.f);
  // Moves from well clear of the pad to its centre while the collider is off. A collider that came
  // back at its old place would log nothing.
  plane->transform().SetPosition({0, -7, 0});
  collider->SetEnabled(true);
  h.RunFrames(3, 1.f / 60.f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter pad"}));
  EXPECT_TRUE(collider->OverlapPoint({0, -7}));
}

TEST_F(PhysicsComponents, ScaledShapesAndQueries) {
  GameObject* disc = h.engine().CreateGameObject("disc");
  disc->transform().SetPosition({3, 0, 0});
  disc->transform().SetLocalScale({2, 2, 1});
  disc->AddComponent<CircleCollider2D>()->radius = 0.5f;
  h.Step();
  EXPECT_NE(Physics2D::OverlapPoint({3.9f, 0}), nullptr) << "radius 0.5 scaled by 2";
  EXPECT_EQ(Physics2D::OverlapPoint({4.1f, 0}), nullptr);
  auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  // Radius 0.5 * 2 = 1 around x = 3 puts the near edge at 2.
  EXPECT_NEAR(hit->distance, 2.f, 1e-3f);
  EXPECT_EQ(hit->collider->name(), "disc");
  disc->transform().SetPosition({0, 5, 0});  // moved between steps: queries see it at once
  EXPECT_NE(Physics2D::OverlapPoint({0, 5}), nullptr);
  auto cast = Physics2D::ShapeCast(BoxShape{{0, 0}, {0.2f, 0.2f}}, Transform2D{{0, 0}, 0, {1, 1}}, {0, 1}, 10);
  ASSERT_TRUE(cast);
  // The disc now reaches down to y = 4 and the box is 0.1 high above its centre, so it travels
  // 3.9.
  EXPECT_NEAR(cast->distance, 3.9f, 1e-2f);
}

TEST_F(PhysicsComponents, TemplateCopiesGetTheirOwnColliders) {
  GameObject* tmpl = h.engine().CreateTemplate("ring");
  tmpl->AddComponent<CircleCollider2D>()->radius = 1;
  h.engine().Instantiate(tmpl, {0, 0, 0}, {});
  h.engine().Instantiate(tmpl, {5, 0, 0}, {});
  h.Step();
  // One hit, not two: the copies do not stack up at one place, and the template adds no second hit
  // here.
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPointAll({10, 0}).size(), 0u);
}

}  // namespace
