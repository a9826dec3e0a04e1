/*
 * Follows one motionless particle from birth to death, comparing pixels with the colour and size
 * its age should give. RenderFrame also advances time, so the number of calls sets the age.
 */
#include "engine/render/ParticleSystem.h"

#include "support/RenderedScene.h"

namespace engine {
namespace {

using ParticleSystemDrawTest = RenderedSceneTest;

TEST_F(ParticleSystemDrawTest, DrawsWithColourAndSizeOverLifeUntilTheyDie) {
  auto* ps = harness->engine().CreateGameObject("puff")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->sprite = Sprite{};  // a plain square, so the pixels are easy to predict
  ps->sprite.rect = {0, 0, 1, 1};
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->startSizeMin = ps->startSizeMax = 2;
  ps->startLifetime = 1;
  ps->colorOverLifetime = ColorGradient::Two(Color::Red(), Color{0, 0, 1, 1});
  ps->sizeOverLifetimeEnd = 0.5f;
  ps->Emit(1);

  Image born = RenderFrame();
  // One frame of a 60-frame life has passed: 255 / 60 is about 4, moved from red to blue.
  EXPECT_TRUE(ColorNear(AtWorld(born, {0, 0}), {251, 0, 4, 255}, 4));
  EXPECT_TRUE(ColorNear(AtWorld(born, {0.9f, 0}), {251, 0, 4, 255}, 4)) << "two units across";

  for (int i = 0; i < 29; ++i) RenderFrame();
  // This is frame 31, so blue is 255 * 31 / 60, about 131. The half size is about 0.74, between
  // the two x positions tested below.
  Image half = RenderFrame();  // 0.5 s old: half way in colour, 1.5 units across
  EXPECT_TRUE(ColorNear(AtWorld(half, {0, 0}), {124, 0, 131, 255}, 4));
  EXPECT_TRUE(ColorNear(AtWorld(half, {0.65f, 0}), {124, 0, 131, 255}, 4));
  EXPECT_TRUE(ColorNear(AtWorld(half, {0.85f, 0}), {0, 0, 0, 255}));

  for (int i = 0; i < 30; ++i) RenderFrame();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ColorNear(AtWorld(RenderFrame(), {0, 0}), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
