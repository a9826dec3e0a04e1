/*
 * Runs a moving sprite through harness frames of 1/60 s and counts the copies its trail leaves.
 * The fixture's mover supplies the motion, the trail decides when to leave a copy, and a separate
 * trail renderer holds the copies and their fade. Expected counts follow from frames, interval and
 * lifetime, so changing the fixture's 0.05 s, 1 s or 0.1 units changes them all.
 */
#include "engine/render/SpriteTrail.h"

#include <gtest/gtest.h>

#include "engine/render/Assets.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/internal/SpriteTrailRenderer.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Moves its object right by `step` every frame.
struct Mover : Component {
  ENGINE_COMPONENT(Mover)
 public:
  float step = 0.1f;
  // The step is per frame and not multiplied by time, so a zero time scale does not shrink it.
  void Update() override { transform().Translate({step, 0, 0}); }
};

class SpriteTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ship = h.engine().CreateGameObject("ship");
    sprite = ship->AddComponent<SpriteRenderer>();
    sprite->sprite = Assets::LoadSprite("sprites/white.png");
    sprite->sortingLayer = 2;
    sprite->sortingOrder = 5;
    mover = ship->AddComponent<Mover>();
    trail = ship->AddComponent<SpriteTrail>();
    trail->interval = 0.05f;
    trail->lifetime = 1;
  }
  void TearDown() override { Time::SetTimeScale(1); }
  Harness h;
  GameObject* ship = nullptr;
  SpriteRenderer* sprite = nullptr;
  Mover* mover = nullptr;
  SpriteTrail* trail = nullptr;
};

TEST_F(SpriteTrailTest, LeavesACopyEachIntervalWhileMovingOneOrderBehindTheSprite) {
  h.RunFrames(30);  // half a second, a copy every third frame
  EXPECT_EQ(trail->visibleCopies(), 10);
  SpriteTrailRenderer* r = trail->trailRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sortingLayer, 2);
  EXPECT_EQ(r->sortingOrder, 4);
  mover->step = 0;
  // The oldest copy dates from frame 3 and is 57 frames (0.95 s) old at the end, just inside the 1
  // s lifetime, so all 10 still count.
  h.RunFrames(30);
  EXPECT_EQ(trail->visibleCopies(), 10) << "a still object leaves no more copies";
}

TEST_F(SpriteTrailTest, CopiesFadeFromStartAlphaToNothingOverTheirLifetime) {
  trail->startAlpha = 0.6f;
  trail->lifetime = 0.5f;
  // With a single slot, index 0 is the copy left on the third frame.
  trail->maxCopies = 1;
  h.RunFrames(3);
  const auto& copy = trail->trailRenderer()->copies()[0];
  double born = copy.bornAt;
  EXPECT_NEAR(SpriteTrailRenderer::AlphaOf(copy, born), 0.6f, 1e-6f);
  EXPECT_NEAR(SpriteTrailRenderer::AlphaOf(copy, born + 0.25), 0.3f, 1e-6f);
  EXPECT_EQ(SpriteTrailRenderer::AlphaOf(copy, born + 0.5), 0.f);
  EXPECT_FLOAT_EQ(copy.corners[0].x, ship->transform().position().x - 0.02f)
      << "placed where the sprite was, 4 px at 100 px per unit";
}

TEST_F(SpriteTrailTest, RingNeverHoldsMoreThanMaxCopies) {
  // 60 frames would leave 20 copies, and the 1 s lifetime alone would not cut them to 4.
  trail->maxCopies = 4;
  h.RunFrames(60);
  EXPECT_EQ(trail->visibleCopies(), 4);
  EXPECT_EQ(trail->trailRenderer()->capacity(), 4);
}

TEST_F(SpriteTrailTest, MinDistanceSpawnsByDistanceMoved) {
  // Lies between four and five steps, so rounding in the summed 0.1 steps cannot move a copy to
  // another frame. Copies then come every fifth frame, not every third as the interval would give.
  trail->minDistance = 0.45f;
  h.RunFrames(20);  // 2 units at 0.1 a frame: copies at 0.5, 1, 1.5 and 2
  EXPECT_EQ(trail->visibleCopies(), 4);
}

struct DisableCase {
  const char* label;
  bool hideOnDisable;
  int visibleRightAfter;
};

TEST_F(SpriteTrailTest, DisablingStopsSpawningAndHidesOrKeepsTheCopies) {
  const DisableCase cases[] = {{"hide", true, 0}, {"keep fading", false, 10}};
  for (const auto& c : cases) {
    trail->SetEnabled(true);
    // Drops what the case before left, so 30 frames again give exactly 10.
    trail->Clear();
    trail->hideOnDisable = c.hideOnDisable;
    h.RunFrames(30);
    ASSERT_EQ(trail->visibleCopies(), 10) << c.label;
    trail->SetEnabled(false);
    EXPECT_EQ(trail->visibleCopies(), c.visibleRightAfter) << c.label;
    h.RunFrames(30);
    EXPECT_LE(trail->visibleCopies(), c.visibleRightAfter) << c.label << ": no new copies";
    if (!c.hideOnDisable) {
      EXPECT_TRUE(trail->trailRenderer()->isActiveAndEnabled()) << "still drawing";
      // 61 frames since disabling, one more than the 60 that the newest copy can live.
      h.RunFrames(31);
      EXPECT_EQ(trail->visibleCopies(), 0) << "faded out on their own";
    }
  }
}

TEST_F(SpriteTrailTest, TimeScaleZeroFreezesTheFadeAndTheSpawning) {
  // 36 frames: the oldest copy is 27 frames old when time stops, so none has faded yet.
  trail->lifetime = 0.6f;
  h.RunFrames(30);
  Time::SetTimeScale(0);
  mover->step = 0.1f;  // even if something moves it
  h.RunFrames(120);
  EXPECT_EQ(trail->visibleCopies(), 10) << "two seconds of real time would have faded them all";
}

TEST(SpriteTrail, WithoutASpriteRendererLogsOnceAndDoesNothing) {
  Harness h;
  // Starts before the component is added, so a message logged on adding it counts as well.
  LogCapture log;
  auto* trail = h.engine().CreateGameObject("bare")->AddComponent<SpriteTrail>();
  h.RunFrames(10);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("bare"));
  EXPECT_EQ(trail->visibleCopies(), 0);
}

}  // namespace
}  // namespace engine
