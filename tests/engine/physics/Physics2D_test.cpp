/*
 * Checks the static Physics2D calls in a small scene: the layer matrix that decides which pairs
 * trigger, and point, ray and shape queries against a scaled disc.
 */
#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class Physics2DTest : public PhysicsScene {};

TEST_F(Physics2DTest, LayerMatrixFiltersPairs) {
  Box("ghost", {0, 1, 0}, {2, 0.5f}, 8);
  Box("solid", {0, 2, 0}, {2, 0.5f}, 9);
  // The plane stays on layer 0, so this pair covers it and the ghost; both boxes lie on its path
  // to y = 5.
  Physics2D::SetLayerCollision(0, 8, false);
  Contacts* plane = Plane({0, 0, 0}, {0, 10});
  h.RunFrames(30, 1.f / 60.f);
  EXPECT_EQ(plane->log, (std::vector<std::string>{"enter solid", "exit solid"}));
}

TEST_F(Physics2DTest, ScaledShapesAndQueries) {
  GameObject* disc = h.engine().CreateGameObject("disc");
  disc->transform().SetPosition({3, 0, 0});
  disc->transform().SetLocalScale({2, 2, 1});
  disc->AddComponent<CircleCollider2D>()->radius = 0.5f;
  h.Step();
  EXPECT_NE(Physics2D::OverlapPoint({3.9f, 0}), nullptr) << "radius 0.5 scaled by 2";
  EXPECT_EQ(Physics2D::OverlapPoint({4.1f, 0}), nullptr);
  auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  // The disc at x = 3 has radius 0.5 * 2 = 1, so the ray meets it at 2.
  EXPECT_NEAR(hit->distance, 2.f, 1e-3f);
  EXPECT_EQ(hit->collider->name(), "disc");
  disc->transform().SetPosition({0, 5, 0});  // moved between steps: queries see it at once
  EXPECT_NE(Physics2D::OverlapPoint({0, 5}), nullptr);
  auto cast = Physics2D::ShapeCast(BoxShape{{0, 0}, {0.2f, 0.2f}}, Transform2D{{0, 0}, 0, {1, 1}}, {0, 1}, 10);
  ASSERT_TRUE(cast);
  // The disc's lowest point is at 5 - 1 = 4, less the box's half height of 0.1.
  EXPECT_NEAR(cast->distance, 3.9f, 1e-2f);
}

}  // namespace
