// A revive after a launch from an ordinary circle: the rewind ends on that circle, which
// is back even when it has faded away meanwhile, and the plane lands and rides on. Played
// in the main scene with the revive panel, by injected taps.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/ReviveRun.h"
#include "play/SpikeController.h"
#include "scenes/ScriptedFlight.h"

using engine::Vector2;
using engine::Vector3;
using orbit::ArrowController;
using orbit::CircleController;
using playtest::ReviveRun;
using playtest::ReviveSetup;
using ArrowState = orbit::ArrowController::State;
using Game = orbit::GameManager::State;

namespace {

enum class Death { Obstacle, Fade };

struct Case {
  const char* what;
  bool clockwise;  // the sense the ordinary circle is ridden in before the launch
  Death death;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ReviveLanding : public ::testing::TestWithParam<Case> {
 protected:
  ReviveRun run{ReviveSetup{.adsOff = true}};
  scenetest::ScriptedFlight script{*run.h, run.scene};
  ArrowController& arrow = run.arrow();

  void TapField() {
    run.h->Tap({static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
  }
  // Taps where the tangent of the ride points up; the launch is the next frame.
  bool LaunchUpwards() {
    const float speed = arrow.linearVelocity;
    if (!run.Until([&] {
          return arrow.currentRotationX &&
                 ArrowController::LaunchVelocity(*arrow.currentRotationX, arrow.movingClockwise, speed).y > 0.95f * speed;
        }))
      return false;
    TapField();
    run.Frames(1);
    return arrow.ArrowState() == ArrowState::JUMPING;
  }
  // A circle across the flight `ahead` units on, met a little off its centre.
  CircleController* CircleAhead(float ahead) {
    Vector2 dir = arrow.rb->velocity().Normalized();
    Vector3 p = arrow.transform().position() + Vector3{dir.x, dir.y, 0} * ahead + Vector3{-dir.y, dir.x, 0} * 0.4f;
    return orbit::MainScene::PlaceCircle(run.h->engine(), run.scene.circleTemplates[0], p.x, p.y);
  }
  void SpikeAhead(float ahead) {
    Vector2 dir = arrow.rb->velocity().Normalized();
    run.h->engine().Instantiate(run.scene.spikeTemplate->gameObject(),
                                arrow.transform().position() + Vector3{dir.x, dir.y, 0} * ahead, Vector3{});
  }
};

TEST_P(ReviveLanding, TheRevivedPlaneLandsOnItsLaunchCircleAndRidesOn) {
  const Case& c = GetParam();
  // From the start circle straight up onto an ordinary circle, met on the side that gives the sense.
  ASSERT_TRUE(script.Land());
  CircleController* ordinary =
      orbit::MainScene::PlaceCircle(run.h->engine(), run.scene.circleTemplates[0], c.clockwise ? -0.6f : -1.8f, 0);
  ASSERT_TRUE(script.TapAtLeftSide());
  ASSERT_TRUE(run.Until([&] { return arrow.circle.Get() == ordinary; }, 2));
  ASSERT_EQ(arrow.movingClockwise, c.clockwise);
  // Late in the ride, so the circle fades away while the crash and the offer play out.
  if (c.death == Death::Obstacle)
    run.Until([&] { return arrow.timeSinceStart >= orbit::MainScene::kFadeSeconds - 3; }, orbit::MainScene::kFadeSeconds);

  ASSERT_TRUE(LaunchUpwards());
  const Vector3 launchPoint = arrow.photo_stack.front().position;
  if (c.death == Death::Obstacle) {
    SpikeAhead(2.5f);
  } else {
    CircleController* next = CircleAhead(3);
    ASSERT_TRUE(run.Until([&] { return arrow.circle.Get() == next; }, 2));
  }
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() == ArrowState::DEAD; }, orbit::MainScene::kFadeSeconds + 1));
  EXPECT_EQ(arrow.last_fly_speed == (Vector2{0, 0}), c.death == Death::Fade);
  ASSERT_TRUE(run.UntilOffered());
  // The circle it launched from has faded and gone by the time the plane comes back.
  ASSERT_TRUE(run.Until([&] { return !ordinary->gameObject()->activeSelf(); }, 2.4f));
  int crashes = 0;
  int revivesLanded = 0;
  arrow.arrowCrashed.Add([&] { ++crashes; });
  arrow.reviveLanded.Add([&] { ++revivesLanded; });

  run.Press("contain/btn");
  EXPECT_TRUE(ordinary->gameObject()->activeSelf()) << "back when the rewind starts";
  EXPECT_FLOAT_EQ(ordinary->circleImage->color.a, 1);
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() != ArrowState::DEAD; }, 5));
  EXPECT_EQ(arrow.transform().position(), launchPoint);
  ASSERT_TRUE(run.Until([&] { return arrow.circle.Get() != nullptr; }, 0.1f)) << "landed nowhere";
  EXPECT_EQ(arrow.circle.Get(), ordinary);
  EXPECT_EQ(revivesLanded, 1);
  // An obstacle crash flies back in along the launch tangent; a plane at rest lands clockwise.
  EXPECT_EQ(arrow.movingClockwise, c.death == Death::Obstacle ? c.clockwise : true);

  // It rides on: a full turn on a circle that fades from the landing, and no second crash.
  run.Run(arrow.rotationDuration);
  EXPECT_EQ(arrow.ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_EQ(arrow.circle.Get(), ordinary);
  EXPECT_EQ(crashes, 0);
  EXPECT_NE(run.GameState(), Game::Failed);
  ASSERT_TRUE(LaunchUpwards()) << "and it can leave again";
  EXPECT_EQ(revivesLanded, 1) << "later landings are no revive's";
}

INSTANTIATE_TEST_SUITE_P(FromAnOrdinaryCircle, ReviveLanding,
                         ::testing::Values(Case{"ObstacleClockwise", true, Death::Obstacle},
                                           Case{"ObstacleCounterClockwise", false, Death::Obstacle},
                                           Case{"FadeClockwise", true, Death::Fade},
                                           Case{"FadeCounterClockwise", false, Death::Fade}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
