// The image-effect facade without GL: effects are added to the main camera, hold and clamp
// their values and run their tweens in game time; nothing is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "vrellib/BlurEffect.h"
#include "vrellib/CameraEffect.h"
#include "engine/render/CameraShaker.h"
#include "vrellib/CircleEffect.h"
#include "vrellib/ClipEffect.h"
#include "vrellib/GrayEffect.h"
#include "vrellib/MaskEffect.h"

using namespace engine;
using vrel::CameraEffect;

namespace {

class CameraEffectTest : public ::testing::Test {
 protected:
  // The facade is a singleton that outlives a test, so it is reset before the new camera exists.
  // The MainCamera tag is what lets the facade find this camera on first use. The camera stands at
  // z -10, which puts the plane z = 0 at depth 10.
  void SetUp() override {
    CameraEffect::ResetInstance();
    Time::SetTimeScale(1);
    cameraObject = h.engine().CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 8;
  }
  // The image-effect switch and the time scale are static, so a test that changes them would
  // otherwise affect the next one. This runs before the harness member is destroyed, while the
  // camera still exists.
  void TearDown() override {
    CameraEffect::ResetInstance();
    vrel::BaseEffect::SetSupportsImageEffects(true);
    Time::SetTimeScale(1);
  }
  CameraEffect& fx() { return *CameraEffect::Instance(); }
  // Frames of 1/60 s; 30 make half a second.
  void Run(int frames) { h.RunFrames(frames); }

  Harness h{720, 1280};
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

// Fifteen frames are 0.25 s of the 0.5 s wipe, so the amount is 2 - 1.6 * 0.5 = 1.2. The next 16
// frames go one past the nominal end at frame 30, which leaves room for rounding in the summed
// frame times.
TEST_F(CameraEffectTest, CircleCloseThenOpenLeavesOneEffectAtTwo) {
  int calls = 0;
  vrel::CircleEffect* circle = fx().CircleIn(0.5f, 2, 0.4f, {0, 0}, [&] { ++calls; });
  ASSERT_NE(circle, nullptr);
  EXPECT_FLOAT_EQ(circle->_amount, 2) << "starts from `from` at once";
  Run(15);
  EXPECT_NEAR(circle->_amount, 1.2f, 0.01f) << "linear: half way at half time";
  EXPECT_EQ(calls, 0);
  Run(16);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(circle->_amount, 0.4f);

  EXPECT_EQ(fx().CircleIn(0.5f, 0.4f, 2, {0, 0}), circle) << "the same component is reused";
  Run(40);
  EXPECT_EQ(cameraObject->GetComponents<vrel::CircleEffect>().size(), 1u);
  EXPECT_FLOAT_EQ(circle->_amount, 2);
  EXPECT_EQ(calls, 1) << "the first callback ran once, the second call gave none";
}

// The fields are set by hand and WantsRenderImage is asked with no frame run in between, so the
// short tween cannot overwrite them. From the centre, 2 is enough to reach the corners and 1.98 is
// not; moving the centre by 0.1 makes 2 too small again.
TEST_F(CameraEffectTest, CircleAskForItsPassOnlyWhileItHidesPartOfTheScreen) {
  vrel::CircleEffect* circle = fx().CircleIn(0.01f, 0.4f, 0.4f, {0, 0});
  ASSERT_NE(circle, nullptr);
  struct Case {
    float amount, x, y;
    bool wanted;
  } cases[] = {
      {2.f, 0, 0, false},     // wide open from the centre: every corner inside
      {2.5f, 0, 0, false},
      {1.98f, 0, 0, true},    // the corners go dark
      {0.4f, 0, 0, true},
      {2.f, 0.1f, 0, true},   // the same disc off centre misses the far corners
      {2.6f, 0.1f, 0.1f, false},
  };
  for (const Case& c : cases) {
    circle->_amount = c.amount;
    circle->pos_x = c.x;
    circle->pos_y = c.y;
    EXPECT_EQ(circle->WantsRenderImage(), c.wanted) << c.amount << " at " << c.x << "," << c.y;
  }
}

// The expected position is the viewport point minus (0.5, 0.5): (1, 0.75) becomes (0.5, 0.25). The
// world point is made by the same camera the facade uses, so the test goes there and back through
// one projection.
TEST_F(CameraEffectTest, CircleAtWorldPositionIsItsViewportOffsetFromTheCentre) {
  struct Case {
    Vector2 viewport;
    Vector2 pos;
  };
  const Case cases[] = {{{0.5f, 0.5f}, {0, 0}}, {{0, 0}, {-0.5f, -0.5f}}, {{1, 0.75f}, {0.5f, 0.25f}}};
  for (const Case& c : cases) {
    Vector3 world = camera->ViewportToWorldPoint({c.viewport.x, c.viewport.y, 10});
    vrel::CircleEffect* circle = fx().CircleInWithWorldPosition(world, 0.5f, 2, 0.4f);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->pos_x, c.pos.x, 1e-4f) << "viewport " << c.viewport.x << "," << c.viewport.y;
    EXPECT_NEAR(circle->pos_y, c.pos.y, 1e-4f) << "viewport " << c.viewport.x << "," << c.viewport.y;
  }
}

// The ranges shown are 0 to 1 for gray, 0 to 100 for mask and 0 to 10 for blur. Cases for the same
// effect share one component, because GetOrAddComponent returns the existing one, so each case
// starts by overwriting the value the last one left.
TEST_F(CameraEffectTest, FrameStepClampsToEachEffectsRange) {
  struct Case {
    std::string name;
    std::function<float*()> field;  // adds the effect and hands out its clamped value
    float set;
    float shown;
  };
  auto gray = [this] { return &fx().GetOrAddComponent<vrel::GrayEffect>()->grayScaleAmount; };
  auto mask = [this] { return &fx().GetOrAddComponent<vrel::MaskEffect>()->_ScaleFactor; };
  auto blur = [this] { return &fx().GetOrAddComponent<vrel::BlurEffect>()->_blur; };
  const std::vector<Case> cases = {
      {"gray over", gray, 3, 1},    {"gray under", gray, -1, 0},  {"gray inside", gray, 0.3f, 0.3f},
      {"mask over", mask, 150, 100}, {"mask under", mask, -5, 0},  {"blur over", blur, 20, 10},
      {"blur under", blur, -1, 0},   {"blur inside", blur, 4, 4},
  };
  for (const Case& c : cases) {
    // Points into the live component, so after the frame it reads the clamped value and not a copy
    // of what was set.
    float* value = c.field();
    *value = c.set;
    Run(1);
    EXPECT_FLOAT_EQ(*value, c.shown) << c.name;
  }
}

// The one-argument call sets the value directly; the longer one starts at its first value and
// tweens to the second. Halfway through the second, after 30 of 60 frames, the blur is 4. The 40
// frames after that pass the end with ten to spare.
TEST_F(CameraEffectTest, BlurSetsOrTweensTheOneBlurEffect) {
  vrel::BlurEffect* blur = fx().Blur(20);
  ASSERT_NE(blur, nullptr);
  EXPECT_FLOAT_EQ(blur->_blur, 20) << "clamped by the frame step, not by the call";
  Run(1);
  EXPECT_FLOAT_EQ(blur->_blur, 10);

  int calls = 0;
  EXPECT_EQ(fx().Blur(0, 8, 1, [&] { ++calls; }), blur);
  EXPECT_FLOAT_EQ(blur->_blur, 0);
  Run(30);
  EXPECT_NEAR(blur->_blur, 4, 0.05f) << "linear";
  Run(40);
  EXPECT_FLOAT_EQ(blur->_blur, 8);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cameraObject->GetComponents<vrel::BlurEffect>().size(), 1u);
}

TEST_F(CameraEffectTest, GrayReusesItsEffectAndRestartsFromFrom) {
  EXPECT_EQ(fx().GetGrayEffect(), nullptr) << "looking does not add one";
  vrel::GrayEffect* gray = fx().Gray(1, 0.2f, 1);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(fx().GetGrayEffect(), gray);
  Run(30);
  // Default ease, out-quad: three quarters of the way at half time.
  EXPECT_NEAR(gray->grayScaleAmount, 0.2f + 0.8f * 0.75f, 0.01f);

  // Called while the first tween is only half done: the value jumps from about 0.8 to the new
  // start at once.
  EXPECT_EQ(fx().Gray(1, 0, 0.5f), gray);
  EXPECT_FLOAT_EQ(gray->grayScaleAmount, 0);
  Run(70);
  EXPECT_FLOAT_EQ(gray->grayScaleAmount, 0.5f);
  EXPECT_EQ(cameraObject->GetComponents<vrel::GrayEffect>().size(), 1u);
}

// Left and top are first set to odd values to show that WideScreen resets the sides before it
// tweens. With 0.1 to take away, out-quad has covered three quarters at half time, so the top
// stands at 1 - 0.075 = 0.925 on its way to 0.9.
TEST_F(CameraEffectTest, WideScreenNarrowsTopAndBottomAndCallsBackOnce) {
  vrel::ClipEffect* clip = fx().GetOrAddComponent<vrel::ClipEffect>();
  clip->_left = 0.3f;
  clip->_top = 0.2f;
  int calls = 0;
  EXPECT_EQ(fx().WideScreen(0.1f, 1, [&] { ++calls; }), clip);
  EXPECT_FLOAT_EQ(clip->_left, 1) << "every side starts back at 1";
  EXPECT_FLOAT_EQ(clip->_top, 1);
  Run(30);
  EXPECT_NEAR(clip->_top, 1 - 0.1f * 0.75f, 0.005f) << "default ease";
  EXPECT_FLOAT_EQ(clip->_down, clip->_top) << "both bars move together";
  Run(40);
  EXPECT_FLOAT_EQ(clip->_top, 0.9f);
  EXPECT_FLOAT_EQ(clip->_down, 0.9f);
  EXPECT_FLOAT_EQ(clip->_left, 1);
  EXPECT_FLOAT_EQ(clip->_right, 1);
  EXPECT_EQ(calls, 1);
}

// The value at half time tells the eases apart: linear gives 25 of 50, while out-quad would
// already be at 37.5.
TEST_F(CameraEffectTest, MaskInStartsAtFromAndTweensWithTheGivenEase) {
  int calls = 0;
  vrel::MaskEffect* mask = fx().MaskIn(nullptr, 0, 50, 1, Ease::Linear, [&] { ++calls; });
  ASSERT_NE(mask, nullptr);
  EXPECT_FLOAT_EQ(mask->_ScaleFactor, 0);
  Run(30);
  EXPECT_NEAR(mask->_ScaleFactor, 25, 0.2f);
  Run(40);
  EXPECT_FLOAT_EQ(mask->_ScaleFactor, 50);
  EXPECT_EQ(calls, 1);
}

// The 120 frames at scale 0 would be enough to finish the wipe several times over if it ran on
// unscaled time. A quarter of a second remains afterwards, 15 frames, and 20 are run.
TEST_F(CameraEffectTest, TimeScaleZeroHoldsTheWipeAndItsCallback) {
  int calls = 0;
  vrel::CircleEffect* circle = fx().CircleIn(0.5f, 2, 0.4f, {0, 0}, [&] { ++calls; });
  Run(15);
  float held = circle->_amount;
  Time::SetTimeScale(0);
  Run(120);
  EXPECT_FLOAT_EQ(circle->_amount, held);
  EXPECT_EQ(calls, 0);
  Time::SetTimeScale(1);
  Run(20);
  EXPECT_FLOAT_EQ(circle->_amount, 0.4f);
  EXPECT_EQ(calls, 1);
}

TEST_F(CameraEffectTest, DestroyEffectRemovesItAndStopsItsTweens) {
  fx().DestroyEffect<vrel::BlurEffect>();  // none there: nothing happens
  int calls = 0;
  fx().Blur(0, 5, 1, [&] { ++calls; });
  Run(10);
  fx().DestroyEffect<vrel::BlurEffect>();
  // Capturing starts after the removal, so the count covers just the frames in which a leftover
  // tween would have touched the missing effect. Those 80 frames run past the moment its callback
  // was due.
  LogCapture log;
  Run(80);
  EXPECT_EQ(cameraObject->GetComponent<vrel::BlurEffect>(), nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(), 0) << log.Text();
  vrel::BlurEffect* fresh = fx().GetOrAddComponent<vrel::BlurEffect>();
  EXPECT_FLOAT_EQ(fresh->_blur, 1) << "a new one with its defaults";
}

TEST_F(CameraEffectTest, CameraIsTakenOnFirstUseAndChangedOnlyOnRequest) {
  EXPECT_EQ(fx().main_camera, camera);
  GameObject* other = h.engine().CreateGameObject("Other Camera");
  auto* second = other->AddComponent<Camera>();
  // The tag moves to the other camera while the facade still holds the first. The tag is looked up
  // again in Init, so retagging alone changes nothing for callers.
  cameraObject->SetTag("Untagged");
  other->SetTag("MainCamera");
  EXPECT_EQ(fx().main_camera, camera) << "kept until Init or SetMainCamera";
  fx().Init();
  EXPECT_EQ(fx().main_camera, second);
  EXPECT_NE(fx().Blur(2), nullptr);
  EXPECT_NE(other->GetComponent<vrel::BlurEffect>(), nullptr);
  EXPECT_EQ(cameraObject->GetComponent<vrel::BlurEffect>(), nullptr);
  fx().SetMainCamera(camera);
  EXPECT_EQ(fx().main_camera, camera);
}

TEST_F(CameraEffectTest, WithoutACameraOperationsLogOnceAndSkipTheirCallbacks) {
  // The instance has to be made while the camera exists; otherwise this would test a facade that
  // never had one.
  fx();  // takes the camera, which then goes (a scene change)
  h.engine().Destroy(cameraObject);
  Run(1);
  int calls = 0;
  LogCapture log;
  EXPECT_EQ(fx().CircleIn(0.5f, 2, 0.4f, {0, 0}, [&] { ++calls; }), nullptr);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_EQ(fx().WideScreen(0.1f, 1, [&] { ++calls; }), nullptr);
  EXPECT_EQ(fx().GetGrayEffect(), nullptr);
  fx().DestroyEffect<vrel::GrayEffect>();
  // Long enough for both the 0.5 s wipe and most of the bars' tween, so a callback tied to the
  // refused wipe would have shown up.
  Run(60);
  EXPECT_EQ(calls, 0);
}

// Support is checked in the effect's first frame, not when it is added, so the blur is still
// enabled right after the call. Each of the two effects then logs one line as it turns itself off.
// TearDown restores the switch.
TEST_F(CameraEffectTest, UnsupportedDeviceDisablesEveryEffectAtItsFirstFrame) {
  vrel::BaseEffect::SetSupportsImageEffects(false);
  vrel::BlurEffect* blur = fx().Blur(3);
  vrel::GrayEffect* gray = fx().Gray(0, 1, 1);
  EXPECT_TRUE(blur->enabled());
  LogCapture log;
  Run(1);
  EXPECT_FALSE(blur->enabled());
  EXPECT_FALSE(gray->enabled());
  EXPECT_EQ(log.Count(), 2) << log.Text();
}

}  // namespace

namespace {
// The camera starts at x = 0 and y = 0, so ending near zero means the offset was taken out again
// and did not pile up in the position. The 200 frames are about 3.3 s, more than the 2 s fade-out.
TEST_F(CameraEffectTest, ShakeMovesTheCameraAndPutsItBack) {
  fx().Shake();
  auto* shaker = cameraObject->GetComponent<engine::CameraShaker>();
  ASSERT_NE(shaker, nullptr);
  Run(30);
  EXPECT_GT(shaker->currentOffset().Magnitude(), 0.f) << "shaking after the fade-in";
  Run(200);  // fade-out of 2 s done
  EXPECT_NEAR(cameraObject->transform().position().x, 0.f, 1e-4f);
  EXPECT_NEAR(cameraObject->transform().position().y, 0.f, 1e-4f);
}
}  // namespace
