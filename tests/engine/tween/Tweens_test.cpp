/*
 * Runs the Tweens helpers for objects, sprites and delayed calls inside a whole engine, frame by
 * frame, and checks that they follow game time and can be stopped by target. The time scale is
 * global, so each test that sets it to 0 puts it back to 1.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

TEST(Tweens, ObjectTweensRunInGameTimeAndStopWithTheirObject) {
  Harness h;
  GameObject* go = h.engine().CreateGameObject("mover");
  Tweens::Move(go, {10, 0, 0}, 1.f).SetEase(Ease::Linear);
  h.RunFrames(30);
  EXPECT_NEAR(go->transform().position().x, 5.f, 0.01f);
  Time::SetTimeScale(0);
  h.RunFrames(30);
  EXPECT_NEAR(go->transform().position().x, 5.f, 0.01f) << "time scale 0 freezes the tween";
  Time::SetTimeScale(1);
  h.engine().Destroy(go);
  // Capturing starts after Destroy, so only what the following frames log is counted.
  LogCapture log;
  h.RunFrames(40);  // the tween outlives the object without touching it
  EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
  EXPECT_EQ(log.Count(), 1);
}

TEST(Tweens, KillByTargetWithAndWithoutCompleting) {
  Harness h;
  GameObject* a = h.engine().CreateGameObject("a");
  auto* sr = a->AddComponent<SpriteRenderer>();
  bool done = false;
  Tweens::Scale(a, 3.f, 1.f).OnComplete([&] { done = true; });
  Tweens::Fade(sr, 0.f, 1.f);
  h.RunFrames(30);
  // Fade has the renderer as its target, not the object that holds it, so it runs on until it is
  // killed below.
  EXPECT_EQ(Tweens::Kill(a), 1) << "only the object's own tweens";
  float scaleAtKill = a->transform().localScale().x;
  h.RunFrames(10);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, scaleAtKill);
  EXPECT_FALSE(done);
  EXPECT_GT(sr->color.a, 0.f);
  Tweens::Kill(sr, true);
  EXPECT_FLOAT_EQ(sr->color.a, 0.f);
}

TEST(Tweens, DelayedCallWaitsOutTheTimeScale) {
  Harness h;
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  Time::SetTimeScale(0);
  h.RunFrames(100);
  EXPECT_EQ(calls, 0);
  Time::SetTimeScale(1);
  // Half a second is 30 frames; the extra one leaves room for rounding.
  h.RunFrames(31);
  EXPECT_EQ(calls, 1);
}
