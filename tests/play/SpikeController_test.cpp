/*
 * Checks that a spike turns its image and shadow together at a steady rate, stops with the time
 * scale, and keeps the shadow at a fixed offset in world space. MakeSpike gives a root its two
 * child images and a 2 s turn, which is 180 degrees a second or 3 degrees a frame. The expected
 * angles below follow from that rate.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Time.h"
#include "play/SpikeController.h"

using namespace engine;
using orbit::SpikeController;

namespace {

class SpikeControllerTest : public ::testing::Test {
 protected:
  SpikeController* MakeSpike(Engine& e, GameObject* root) {
    auto* spike = root->AddComponent<SpikeController>();
    spike->spikeSprite = e.CreateGameObject("SpikeSprite", root)->Self();
    spike->spikeShadowSprite = e.CreateGameObject("SpikeShadow", root)->Self();
    spike->rotationTime = 2;
    return spike;
  }
  float SpriteZ(SpikeController* s) { return s->spikeSprite->transform().eulerAngles().z; }
  float ShadowZ(SpikeController* s) { return s->spikeShadowSprite->transform().eulerAngles().z; }
  Harness h;
};

TEST_F(SpikeControllerTest, TurnsOnceInItsRotationTimeInEitherSense) {
  SpikeController* spike = MakeSpike(h.engine(), h.engine().CreateGameObject("Spike"));
  // 30 frames at 3 degrees each come to 90 degrees.
  h.RunFrames(30);  // half of the 2 s turn, counter-clockwise
  EXPECT_NEAR(SpriteZ(spike), 90, 0.01);
  EXPECT_NEAR(ShadowZ(spike), 90, 0.01);
  spike->isClockWise = true;  // reverses from this frame on, without a jump
  // One frame back takes 90 to 87; the 59 after it take off 177 more, down to -90.
  h.RunFrames(1);
  EXPECT_NEAR(SpriteZ(spike), 87, 0.01);
  h.RunFrames(59);
  EXPECT_NEAR(SpriteZ(spike), -90, 0.02);
  EXPECT_NEAR(ShadowZ(spike), -90, 0.02);
}

TEST_F(SpikeControllerTest, StandsStillAtTimeScaleZero) {
  SpikeController* spike = MakeSpike(h.engine(), h.engine().CreateGameObject("Spike"));
  h.RunFrames(6);
  float before = SpriteZ(spike);
  Time::SetTimeScale(0);
  h.RunFrames(60);
  // The time scale is process-wide and this fixture does not restore it, so it is set back before
  // the check for the tests that follow.
  Time::SetTimeScale(1);
  EXPECT_EQ(SpriteZ(spike), before);
}

TEST_F(SpikeControllerTest, ShadowKeepsItsWorldOffsetAtAnyScale) {
  auto* root = h.engine().CreateGameObject("Spike");
  SpikeController* spike = MakeSpike(h.engine(), root);
  for (float scale : {1.f, 2.f, 0.5f}) {
    root->transform().SetLocalScale({scale, scale, 1});
    // The shadow is a child and takes on the root's scale, so its local offset is divided by it:
    // at scale 2 it is 0.02 locally and still 0.04 in the world.
    spike->FixShadowPosition();
    Vector3 local = spike->spikeShadowSprite->transform().localPosition();
    EXPECT_NEAR(local.x, 0.04f / scale, 1e-6) << scale;
    EXPECT_NEAR(local.y, -0.04f / scale, 1e-6) << scale;
    Vector3 world = spike->spikeShadowSprite->transform().position() - root->transform().position();
    EXPECT_NEAR(world.x, 0.04f, 1e-5) << scale;
    EXPECT_NEAR(world.y, -0.04f, 1e-5) << scale;
  }
}

TEST_F(SpikeControllerTest, ACopyTurnsItsOwnImages) {
  GameObject* tmpl = h.engine().CreateTemplate("SpikeTemplate");
  MakeSpike(h.engine(), tmpl);
  GameObject* copy = h.engine().Instantiate(tmpl);
  auto* spike = copy->GetComponent<SpikeController>();
  ASSERT_NE(spike, nullptr);
  // The copy's references must lead to its own children; if they still led to the template's, the
  // copy would turn the wrong images.
  EXPECT_EQ(spike->spikeSprite->transform().parent()->gameObject(), copy);
  EXPECT_EQ(spike->spikeShadowSprite->transform().parent()->gameObject(), copy);
  h.RunFrames(15);
  EXPECT_NEAR(SpriteZ(spike), 45, 0.01);
}

}  // namespace
