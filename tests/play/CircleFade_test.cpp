// The fade of a landed circle is fair and shows: the slowest plane gets two full turns on
// it, and its rim drains with the time left. In the main scene, by injected taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/LineRenderer.h"
#include "engine/core/Time.h"
#include "play/ArrowController.h"
#include "bot/AutoPilot.h"
#include "play/CircleController.h"
#include "play/ReviveRun.h"
#include "progress/GameData.h"
#include "scenes/ScriptedFlight.h"

using orbit::ArrowController;
using orbit::CircleController;
using playtest::ReviveRun;
using ArrowState = orbit::ArrowController::State;

namespace {

// The plane whose turn takes longest.
int SlowestPlane() {
  int slowest = 1;
  for (int id = 1; id <= orbit::GameData::kPlaneCount; ++id)
    if (ArrowController::SkinFor(id).rotationDuration > ArrowController::SkinFor(slowest).rotationDuration) slowest = id;
  return slowest;
}

engine::LineRenderer* Rim(CircleController* circle) {
  engine::Transform* t = circle->transform().Find("Rim");
  return t ? t->gameObject()->GetComponent<engine::LineRenderer>() : nullptr;
}

// The share of a full ring the rim's line covers, by its length.
float RimShare(const engine::LineRenderer& rim) {
  if (!rim.enabled() || rim.positionCount() < 2) return 0;
  float length = 0;
  for (int i = 1; i < rim.positionCount(); ++i) length += (rim.GetPosition(i) - rim.GetPosition(i - 1)).Magnitude();
  const float r = rim.GetPosition(0).Magnitude();
  return length / (2 * 3.1415927f * r);
}

TEST(CircleFade, TheSlowestPlaneRidesTwoFullTurnsWhileTheRimDrainsThenTheCircleGoes) {
  ReviveRun run;
  ArrowController& arrow = run.arrow();
  scenetest::ScriptedFlight script{*run.h, run.scene};
  ASSERT_TRUE(script.Land());
  arrow.ConfigArrow(SlowestPlane());
  script.PlaceSecond();
  ASSERT_TRUE(script.TapAtLeftSide());
  ASSERT_TRUE(script.FlyToSecond());
  const double landedAt = engine::Time::timeAsDouble();
  const float turn = arrow.rotationDuration;
  ASSERT_GE(turn, 2.5f);

  engine::LineRenderer* rim = Rim(script.second);
  ASSERT_NE(rim, nullptr) << "the circle has a rim to drain";
  run.Frames(1);
  EXPECT_GT(RimShare(*rim), 0.97f) << "full at the landing";
  // Each sample: the rim's share matches the time left of the fade; the plane rides on.
  const float fade = orbit::MainScene::kFadeSeconds;
  for (float share : {0.75f, 0.5f, 0.25f, 0.1f}) {
    SCOPED_TRACE(share);
    run.Until([&] { return engine::Time::timeAsDouble() - landedAt >= (1 - share) * fade; }, fade);
    EXPECT_NEAR(RimShare(*rim), share, 0.03f);
  }
  run.Until([&] { return engine::Time::timeAsDouble() - landedAt >= 2 * turn; }, fade);
  EXPECT_EQ(arrow.ArrowState(), ArrowState::ON_CIRCLE) << "two full turns and the circle still holds";
  EXPECT_EQ(arrow.circle.Get(), script.second);
  // The fade still ends the ride.
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() == ArrowState::DEAD; }, 1));
  EXPECT_LT(engine::Time::timeAsDouble() - landedAt, fade + 0.1);
  EXPECT_FALSE(script.second->gameObject()->activeSelf());

  // The start circle never fades, so its rim never shows.
  engine::LineRenderer* startRim = Rim(run.scene.startCircle);
  EXPECT_TRUE(!startRim || !startRim->enabled());
}

TEST(CircleFade, AReturningCircleShowsNoRimUntilItsNextLanding) {
  ReviveRun run;
  scenetest::ScriptedFlight script{*run.h, run.scene};
  ASSERT_TRUE(script.Land());
  script.PlaceSecond();
  engine::LineRenderer* rim = Rim(script.second);
  ASSERT_NE(rim, nullptr);
  run.Frames(1);
  EXPECT_FALSE(rim->enabled()) << "a circle nobody landed on shows no rim";
  ASSERT_TRUE(script.TapAtLeftSide());
  ASSERT_TRUE(script.FlyToSecond());
  run.Run(orbit::MainScene::kFadeSeconds / 2);
  ASSERT_LT(RimShare(*rim), 0.6f);
  // Laid out again from its pool, the circle is fresh: no rim until the next landing.
  script.second->Reset();
  run.Frames(1);
  EXPECT_FALSE(rim->enabled());
}

// Nothing above to fly to: in the last turn before its circle goes, the skilled bot takes
// the sure landing below rather than going down with the circle.
TEST(CircleFade, TheBotLeavesAFadingCircleForALowerOneInItsLastTurn) {
  ReviveRun run;
  ArrowController& arrow = run.arrow();
  scenetest::ScriptedFlight script{*run.h, run.scene};
  ASSERT_TRUE(script.Land());
  script.PlaceSecond();
  ASSERT_TRUE(script.TapAtLeftSide());
  ASSERT_TRUE(script.FlyToSecond());
  const double landedAt = engine::Time::timeAsDouble();
  auto* bot = run.h->engine().CreateGameObject("Run")->AddComponent<orbit::AutoPilot>();
  bot->skill = 1;
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() != ArrowState::ON_CIRCLE; }, orbit::MainScene::kFadeSeconds + 1));
  EXPECT_EQ(arrow.ArrowState(), ArrowState::JUMPING) << "left before the circle went";
  EXPECT_GE(engine::Time::timeAsDouble() - landedAt, orbit::MainScene::kFadeSeconds - bot->rescueTurns * arrow.rotationDuration)
      << "not before its last turn";
  ASSERT_TRUE(run.Until([&] { return arrow.circle.Get() != nullptr || arrow.ArrowState() == ArrowState::DEAD; }, 2));
  EXPECT_EQ(arrow.circle.Get(), run.scene.startCircle);
}

}  // namespace
