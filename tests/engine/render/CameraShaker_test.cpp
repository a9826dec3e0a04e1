/*
 * Shakes a camera object and checks that the offset stays within bounds, adds up across shakes and
 * leaves no trace afterwards. A test starts shakes through ShakeOnce, which ends by itself, or
 * StartShake, which holds until stopped, and steps the harness; the handle it gets back is then
 * used to query, change or stop that shake. The shaker has to keep the resting position apart from
 * its own offset, since both end up in the same transform.
 */
#include "engine/render/CameraShaker.h"

#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Pans its object a little every frame step, as a follow camera would.
struct Panner : Component {
  ENGINE_COMPONENT(Panner)
 public:
  Vector3 step{};
  void Update() override { transform().Translate(step); }
};

class CameraShakerTest : public ::testing::Test {
 protected:
  // Undoes the global time scale that the freezing test sets to 0.
  void TearDown() override { Time::SetTimeScale(1); }
  CameraShaker* MakeCamera(Vector3 at = kRest) {
    GameObject* cam = h.engine().CreateGameObject("cam");
    // Placed before the shaker is added, so the camera already stands at its rest position when
    // the component arrives.
    cam->transform().SetLocalPosition(at);
    return cam->AddComponent<CameraShaker>();
  }
  // 1.3 and -7.1 have no exact binary form, so adding an offset and subtracting it again could
  // leave a small error; the exact comparisons need the stored position to come back.
  static constexpr Vector3 kRest{1.3f, -7.1f, -10};
  Harness h;
};

TEST_F(CameraShakerTest, ShakeOnceMovesTheCameraThenPutsItBackExactly) {
  CameraShaker* shaker = MakeCamera();
  ShakeHandle shake = shaker->ShakeOnce(4, 10, 0.1f, 0.5f);
  ASSERT_TRUE(shake.IsValid());
  float farthest = 0, turned = 0;
  // Half a second, still inside the 0.1 s fade in plus 0.5 s fade out, so the whole loop sees a
  // live shake.
  for (int i = 0; i < 30; ++i) {
    h.Step();
    Vector3 p = shaker->transform().localPosition();
    farthest = std::max(farthest, Vector3::Distance(p, kRest));
    // Takes the size of a signed angle; a small turn the other way reported as 359 degrees would
    // break the limit below.
    turned = std::max(turned, std::abs(shaker->transform().localEulerAngles().z));
    EXPECT_EQ(shaker->restPosition(), kRest);
  }
  EXPECT_GT(farthest, 0.05f);
  EXPECT_LE(farthest, 4 * 0.15f) << "within magnitude times influence";
  EXPECT_GT(turned, 0.f);
  EXPECT_LE(turned, 4 * 1.f);
  h.RunFrames(10);  // past 0.6 s: faded out
  EXPECT_FALSE(shaker->IsShaking(shake));
  EXPECT_EQ(shaker->transform().localPosition(), kRest);
  EXPECT_EQ(shaker->transform().localEulerAngles().z, 0.f);
}

// Three cameras, same seed, same two shakes: one keeps both, one silences the second,
// one the first. Noise walks do not depend on magnitude, so the first is the sum.
TEST_F(CameraShakerTest, TwoShakesAddUp) {
  CameraShaker* both = MakeCamera();
  CameraShaker* firstOnly = MakeCamera();
  CameraShaker* secondOnly = MakeCamera();
  for (CameraShaker* s : {both, firstOnly, secondOnly}) {
    ShakeHandle a = s->ShakeOnce(3, 5, 0.1f, 1);
    ShakeHandle b = s->StartShake(2, 8, 0.2f);
    // Silenced rather than left out, so all three shakers start the same shakes in the same order
    // and draw the same noise for each.
    if (s == firstOnly) s->Get(b)->magnitude = 0;
    if (s == secondOnly) s->Get(a)->magnitude = 0;
  }
  EXPECT_EQ(both->activeShakeCount(), 2);
  // A third of a second; the first shake lasts 1.1 s and the second is never stopped, so both stay
  // active throughout.
  for (int i = 0; i < 20; ++i) {
    h.Step();
    Vector3 sum = firstOnly->currentOffset() + secondOnly->currentOffset();
    EXPECT_NEAR(both->currentOffset().x, sum.x, 1e-5f);
    EXPECT_NEAR(both->currentOffset().y, sum.y, 1e-5f);
    EXPECT_NEAR(both->currentRotation(), firstOnly->currentRotation() + secondOnly->currentRotation(), 1e-4f);
  }
  EXPECT_NE(firstOnly->currentOffset(), secondOnly->currentOffset()) << "each walks its own noise";
}

TEST_F(CameraShakerTest, TimeScaleZeroHoldsTheShakeWhereItIs) {
  CameraShaker* shaker = MakeCamera();
  shaker->ShakeOnce(4, 10, 0, 0.5f);
  h.RunFrames(5);
  Vector3 held = shaker->transform().localPosition();
  ASSERT_NE(held, kRest);
  Time::SetTimeScale(0);
  // Longer than the whole 0.5 s shake: if it ran on unscaled time, it would be over by now.
  h.RunFrames(60);
  EXPECT_EQ(shaker->transform().localPosition(), held);
  Time::SetTimeScale(1);
  // With the 5 frames before the freeze this makes 0.75 s, past the end of the shake.
  h.RunFrames(40);
  EXPECT_EQ(shaker->transform().localPosition(), kRest);
}

TEST_F(CameraShakerTest, KeepsTheMovesOfCodeThatPansTheCamera) {
  CameraShaker* shaker = MakeCamera({0, 0, -10});
  auto* pan = shaker->gameObject()->AddComponent<Panner>();
  pan->step = {0.125f, 0, 0};  // exact in binary, so the sum is exact
  shaker->ShakeOnce(4, 10, 0, 0.3f);
  // 16 frames are 0.27 s, so the 0.3 s shake is still running at each check. The rest position
  // must follow the pan and leave out the shake's offset.
  for (int i = 1; i <= 16; ++i) {
    h.Step();
    EXPECT_NEAR(shaker->restPosition().x, 0.125f * i, 1e-5f);
  }
  h.RunFrames(16);
  EXPECT_FALSE(shaker->activeShakeCount());
  // All 32 pans are kept, 4 units in total, and nothing of the shake is left.
  EXPECT_NEAR(shaker->transform().localPosition().x, 0.125f * 32, 1e-5f);
  EXPECT_NEAR(shaker->transform().localPosition().y, 0, 1e-5f);
}

TEST_F(CameraShakerTest, SustainedShakeHoldsUntilStoppedThenFades) {
  CameraShaker* shaker = MakeCamera();
  ShakeHandle h1 = shaker->StartShake(2, 4, 0.2f);
  h.RunFrames(120);
  ASSERT_TRUE(shaker->IsShaking(h1));
  EXPECT_EQ(shaker->Get(h1)->state(), CameraShakeInstance::State::Sustained);
  shaker->StopShake(h1, 0.25f);
  // The fade of 0.25 s takes 15 frames: 10 fall inside it and 16 lie past it.
  h.RunFrames(10);
  EXPECT_TRUE(shaker->IsShaking(h1)) << "fading";
  h.RunFrames(6);
  EXPECT_FALSE(shaker->IsShaking(h1));
  EXPECT_EQ(shaker->Get(h1), nullptr);
  EXPECT_EQ(shaker->transform().localPosition(), kRest);
}

TEST_F(CameraShakerTest, DisablingPutsTheCameraBackAtRest) {
  CameraShaker* shaker = MakeCamera();
  shaker->StartShake(3, 6, 0);
  h.RunFrames(5);
  ASSERT_NE(shaker->transform().localPosition(), kRest);
  shaker->SetEnabled(false);
  // No step comes between, so disabling must itself put the transform back; a disabled component
  // could not count on a later update.
  EXPECT_EQ(shaker->transform().localPosition(), kRest);
  EXPECT_EQ(shaker->transform().localEulerAngles().z, 0.f);
}

TEST_F(CameraShakerTest, FullShakerRefusesWithOneLine) {
  CameraShaker* shaker = MakeCamera();
  // Sustained shakes do not run out, so the slots stay taken until they are stopped below.
  for (int i = 0; i < CameraShaker::kMaxShakes; ++i) ASSERT_TRUE(shaker->StartShake(1, 1, 0).IsValid());
  LogCapture log;
  ShakeHandle extra = shaker->ShakeOnce(1, 1, 0, 1);
  EXPECT_FALSE(extra.IsValid());
  EXPECT_FALSE(shaker->IsShaking(extra));
  EXPECT_EQ(log.Count(), 1);
  shaker->StopAllShakes(0);
  // The stopped shakes are counted as gone only after a step.
  h.Step();
  EXPECT_EQ(shaker->activeShakeCount(), 0);
  EXPECT_TRUE(shaker->ShakeOnce(1, 1, 0, 1).IsValid()) << "slots come back";
}

TEST_F(CameraShakerTest, AnEndedShakesHandleDoesNotReachItsSlotsNextShake) {
  CameraShaker* shaker = MakeCamera();
  ShakeHandle old = shaker->ShakeOnce(1, 1, 0, 0.1f);
  h.RunFrames(10);
  ShakeHandle fresh = shaker->StartShake(1, 1, 0);
  // The test proves something only if the slot was reused. With equal indexes, a handle needs more
  // than its index to tell the old shake from the new.
  ASSERT_EQ(fresh.index, old.index);
  shaker->StopShake(old, 0);
  EXPECT_TRUE(shaker->IsShaking(fresh));
}

}  // namespace
}  // namespace engine
