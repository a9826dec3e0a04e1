/*
 * Plays a ring effect on a component made by the harness, advances time in fixed steps and reads
 * back radius, strength and progress. Whether a render pass is asked for is checked beside them:
 * not when idle, yes while the ring shows, not after the end. The wave runs on scaled time, so the
 * tests also stop the clock.
 */
#include "engine/render/ShockWave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Harness.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

class ShockWaveTest : public ::testing::Test {
 protected:
  void SetUp() override { wave = h.engine().CreateGameObject("cam")->AddComponent<ShockWave>(); }
  // The time scale is static and would otherwise stay at 0 for later tests.
  void TearDown() override { Time::SetTimeScale(1); }
  Harness h;
  ShockWave* wave = nullptr;
};

TEST_F(ShockWaveTest, RingGrowsAndFadesOverTheDurationThenLeavesThePasses) {
  EXPECT_FALSE(wave->WantsRenderImage()) << "idle: no pass at all";
  wave->strength = 0.05f;
  wave->Play({0.3f, 0.6f}, 0.5f, 0.8f);
  EXPECT_TRUE(wave->WantsRenderImage());
  EXPECT_EQ(wave->currentRadius(), 0.f);
  EXPECT_FLOAT_EQ(wave->currentStrength(), 0.05f);
  h.RunFrames(15);  // half way
  EXPECT_NEAR(wave->progress(), 0.5f, 1e-4f);
  EXPECT_NEAR(wave->currentRadius(), 0.8f * 0.75f, 1e-4f) << "eases out";
  EXPECT_NEAR(wave->currentStrength(), 0.025f, 1e-5f);
  // 31 frames of 1/60 s in all, one past the 30 that fill 0.5 s, so rounding cannot leave the wave
  // playing.
  h.RunFrames(16);
  EXPECT_FALSE(wave->isPlaying());
  EXPECT_FALSE(wave->WantsRenderImage());
  EXPECT_EQ(wave->currentStrength(), 0.f);
}

// Once the ring has passed the farthest corner the pass is left out, though the wave runs on.
TEST_F(ShockWaveTest, RingPastEveryCornerLeavesThePasses) {
  struct Case {
    Vector2 centre;
    float radius;  // where the ring's middle is when checked
    bool wanted;
  };
  const float aspect = 0.5625f;  // 9:16
  const float corner = std::sqrt(0.5f * aspect * 0.5f * aspect + 0.25f);  // from the centre
  // The ring has width: with its middle at corner + 0.06 it still touches the screen. Centre (0,
  // 0) has its farthest corner about 1.147 away and (2, 0.5) about 1.231, so those rings are still
  // wanted.
  for (Case c : {Case{{0.5f, 0.5f}, corner, true}, Case{{0.5f, 0.5f}, corner + 0.06f, true},
                 Case{{0.5f, 0.5f}, corner + 0.07f, false}, Case{{0.f, 0.f}, corner + 0.07f, true},
                 Case{{2.f, 0.5f}, 1.f, true}}) {
    // 0.75 of the radius at half time fits 1 - (1 - p)^2, which reaches 0.9999 at p = 0.99, step
    // 238 of 240. Steps of 1/60 s would go from 59/60 straight to the end.
    wave->Play(c.centre, 1.f, c.radius);
    while (wave->isPlaying() && wave->currentRadius() < c.radius * 0.9999f) h.Step(1.f / 240.f);
    ASSERT_TRUE(wave->isPlaying());
    EXPECT_EQ(!wave->RingBeyondScreen(aspect), c.wanted) << c.centre.x << "," << c.centre.y << " r " << c.radius;
  }
}

TEST_F(ShockWaveTest, TimeScaleZeroHoldsTheWave) {
  wave->Play({0.5f, 0.5f}, 0.5f, 1);
  h.RunFrames(6);
  float p = wave->progress();
  Time::SetTimeScale(0);
  h.RunFrames(120);
  EXPECT_EQ(wave->progress(), p);
  EXPECT_TRUE(wave->isPlaying());
}

TEST_F(ShockWaveTest, NothingPlaysWithoutADurationOrASize) {
  wave->Play({0.5f, 0.5f}, 0, 1);
  EXPECT_FALSE(wave->isPlaying());
  wave->Play({0.5f, 0.5f}, 1, -0.1f);
  EXPECT_FALSE(wave->isPlaying());
}

}  // namespace
}  // namespace engine
