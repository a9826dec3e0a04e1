/*
 * Tests circles by recycling, resizing, fading and resetting them in the populated main scene.
 * Setup steps once so that the plane already rides the start circle, and the recycling and burst
 * tests depend on that. The others work on extra circles placed from the templates.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"

using orbit::ArrowController;
using orbit::CircleController;
using orbit::MainScene;

namespace {

class CircleControllerTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) { scene = MainScene::Populate(e); });
    h.LoadScene(MainScene::kName);
    h.Step(0.02f);  // the plane lands on the start circle
    // A fatal failure in SetUp skips the test body, so no test runs with the plane off its circle.
    ASSERT_EQ(scene.arrow->circle.Get(), scene.startCircle);
  }
  orbit::MainSceneObjects scene;
};

TEST_F(CircleControllerTest, RecyclingKillsOnlyAPlaneRidingThatCircle) {
  CircleController* other = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[3], 2, 3);
  // This one goes first, while the plane is alive; after the start circle's recycling the plane
  // would be dead either way.
  other->Recycle();
  EXPECT_FALSE(other->gameObject()->activeSelf());
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowController::State::ON_CIRCLE);
  scene.startCircle->Recycle();
  EXPECT_FALSE(scene.startCircle->gameObject()->activeSelf());
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowController::State::DEAD);
}

TEST_F(CircleControllerTest, ACrashBurstsSeventyParticles) {
  auto* particles = scene.arrow->gameObject()->GetComponentInChildren<engine::ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(particles->particleCount(), 0);
  scene.startCircle->Recycle();
  EXPECT_EQ(particles->particleCount(), 70);
}

TEST_F(CircleControllerTest, RadiusFollowsTheImageAndCanBeSetAtAnyScale) {
  CircleController* c = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[1], 2, 3);
  EXPECT_NEAR(c->Radius(), MainScene::kCircleScale[1], 1e-5);
  c->SetRadius(1.7f);
  EXPECT_NEAR(c->Radius(), 1.7f, 1e-5);
  // Starting from 1.7 rather than the template's size, this shows that the setter allows for the
  // scale already applied.
  c->SetRadius(0.5f);
  EXPECT_NEAR(c->Radius(), 0.5f, 1e-5);
  EXPECT_EQ(c->transform().localScale().z, 1);
}

TEST_F(CircleControllerTest, ResetBringsBackAFadedCircle) {
  CircleController* c = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 2, 3);
  c->FadeOut();
  h.RunSeconds(MainScene::kFadeSeconds * 0.6f);
  EXPECT_LT(c->circleImage->color.a, 0.5f);
  c->gameObject()->SetActive(false);  // taken away mid-fade, as a recycled level piece is
  c->Reset();
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_EQ(c->circleImage->color, engine::Color::White());
  // A fade surviving the reset would have finished within this time and taken the circle away.
  h.RunSeconds(MainScene::kFadeSeconds);
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_EQ(c->circleImage->color.a, 1);
}

}  // namespace
