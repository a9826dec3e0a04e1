#include "play/Pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Screen.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/PlayFixture.h"
#include "play/SpikeController.h"
#include "scenes/MainScene.h"

using orbit::ArrowController;
using orbit::CircleController;
using orbit::MainScene;
using orbit::Pilot;
using orbit::PilotShot;
using Outcome = orbit::PilotShot::Outcome;

namespace {

constexpr float kPi = 3.1415927f;

// The play core with a small field over the start circle: a circle straight above its left
// side, a spike up to the right, a circle off to the right hardly higher than the start,
// and open sky between.
class PilotTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) { scene = MainScene::Populate(e); });
    Fresh();
  }
  // A new scene with the field, the plane on the start circle.
  void Fresh() {
    h.LoadScene(MainScene::kName);
    above = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], -1.6f, -0.5f);
    side = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 3.2f, -5.4f);
    spike = h.engine().Instantiate(scene.spikeTemplate->gameObject(), engine::Vector3{2.2f, -2.2f, 0}, engine::Vector3{});
    h.RunFrames(2, kDt);
    ASSERT_EQ(scene.arrow->circle.Get(), scene.startCircle);
  }
  // The orbit angle brought into [0, 2 pi).
  static float Wrapped(float a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
  }
  // Frames until the clockwise orbit comes down to `angle`.
  bool RideTo(float angle) {
    ArrowController* a = scene.arrow;
    for (int i = 0; i < 400; ++i) {
      h.Step(kDt);
      if (!a->currentRotationX) continue;
      float now = Wrapped(*a->currentRotationX);
      if (now <= angle && now > angle - 0.2f) return true;
    }
    return false;
  }
  void Tap() {
    h.Tap({static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
  }

  orbit::MainSceneObjects scene;
  CircleController* above = nullptr;
  CircleController* side = nullptr;
  engine::GameObject* spike = nullptr;
  Pilot pilot;
};

TEST_F(PilotTest, WhatItForeseesIsWhatATapThenDoes) {
  std::map<Outcome, int> seen;
  // Clockwise, the tangent points up from pi/2 round to 3 pi/2. Each try in a new scene, so
  // no crash or its game over is left over from the one before.
  for (float angle = 3.0f * kPi / 2 - 0.1f; angle > kPi / 2 + 0.05f; angle -= 0.15f) {
    Fresh();
    ArrowController* a = scene.arrow;
    ASSERT_TRUE(RideTo(angle)) << angle;
    PilotShot shot = pilot.PredictNow(*a);
    // The look-ahead starts where the plane stands, in the sense it rides.
    engine::Transform2D pose = Pilot::OrbitPose(scene.startCircle->transform().position().xy(),
                                                scene.startCircle->Radius() - ArrowController::circleBorderWidth,
                                                *a->currentRotationX, a->movingClockwise);
    EXPECT_NEAR(pose.position.x, shot.start.position.x, 1e-4);
    EXPECT_NEAR(pose.position.y, shot.start.position.y, 1e-4);
    Tap();
    h.Step(kDt);  // the launch
    ASSERT_EQ(a->ArrowState(), ArrowController::State::JUMPING);
    // As long as the look-ahead reaches.
    const int reach = static_cast<int>(pilot.maxDistance / a->linearVelocity / kDt) - 1;
    for (int f = 0; f < reach && !a->circle && a->ArrowState() != ArrowController::State::DEAD; ++f) h.Step(kDt);
    switch (shot.outcome) {
      case Outcome::Lands:
        EXPECT_EQ(a->circle.Get(), shot.circle) << angle;
        EXPECT_EQ(a->movingClockwise, shot.clockwise) << angle;
        break;
      case Outcome::Crashes:
        EXPECT_EQ(a->ArrowState(), ArrowController::State::DEAD) << angle;
        break;
      case Outcome::Leaves:
        EXPECT_EQ(a->ArrowState(), ArrowController::State::JUMPING) << angle;
        break;
    }
    ++seen[shot.outcome];
  }
  EXPECT_GT(seen[Outcome::Lands], 0);
  EXPECT_GT(seen[Outcome::Crashes], 0);
  EXPECT_GT(seen[Outcome::Leaves], 0);
}

TEST_F(PilotTest, ItTapsOnlyForALandingOnACircleAboveAndNeverInFlight) {
  const engine::TriggerShape shape = Pilot::PlaneShape(*scene.arrow);
  const CircleController& start = *scene.startCircle;
  int taps = 0;
  for (float angle = kPi / 2 + 0.05f; angle < 3 * kPi / 2; angle += 0.02f) {
    PilotShot shot;
    bool takes = pilot.TakesAt(shape, start, angle, true, scene.arrow->linearVelocity, &shot);
    if (!takes) continue;
    ++taps;
    EXPECT_EQ(shot.outcome, Outcome::Lands);
    EXPECT_EQ(shot.circle, above);  // never the circle off to the side, no higher than the start
  }
  EXPECT_GT(taps, 3);
  // A landing on the side circle is foreseen, but not taken.
  bool sideSeen = false;
  for (float angle = kPi / 2 + 0.05f; angle < 3 * kPi / 2; angle += 0.02f)
    sideSeen = sideSeen || pilot.Predict(shape, start, angle, true, 15).circle == side;
  EXPECT_TRUE(sideSeen);
  // In flight there is nothing to decide.
  ASSERT_TRUE(RideTo(kPi));
  Tap();
  h.Step(kDt);
  ASSERT_EQ(scene.arrow->ArrowState(), ArrowController::State::JUMPING);
  EXPECT_FALSE(pilot.ShouldTap(*scene.arrow));
  EXPECT_EQ(pilot.PredictNow(*scene.arrow).outcome, Outcome::Leaves);
}

TEST_F(PilotTest, AnObstacleJustPastTheLandingCountsAsACrash) {
  // A spike inside a circle straight above the start circle's left side: the flight meets the
  // circle first and the spike 0.3 later, within a physics step of a plane at 15.
  CircleController* target = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[3], -1.21f, 0.5f);
  engine::GameObject* inside =
      h.engine().Instantiate(scene.spikeTemplate->gameObject(), engine::Vector3{-1.21f, 0.5f, 0}, engine::Vector3{});
  inside->transform().SetLocalScale({0.5f, 0.5f, 1});
  above->gameObject()->SetActive(false);
  const engine::TriggerShape shape = Pilot::PlaneShape(*scene.arrow);
  PilotShot shot = pilot.Predict(shape, *scene.startCircle, kPi, true, 15);
  EXPECT_EQ(shot.outcome, Outcome::Crashes);
  EXPECT_EQ(shot.hit->gameObject()->tag(), "Obstacles");
  // With no step to share, the circle comes first.
  pilot.stepMargin = 0;
  shot = pilot.Predict(shape, *scene.startCircle, kPi, true, 0);
  EXPECT_EQ(shot.outcome, Outcome::Lands);
  EXPECT_EQ(shot.circle, target);
}

}  // namespace
