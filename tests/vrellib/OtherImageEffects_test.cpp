// The further image effects without GL: their clamps and the radial blur's tweens.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "screens/GrayEffect.h"
#include "vrellib/BSCEffect.h"
#include "vrellib/HUEEffect.h"
#include "vrellib/PixelEffect.h"
#include "vrellib/RadiaEffect.h"
#include "vrellib/SceneDepthEffect.h"

using namespace engine;

namespace {

// The harness runs the components' updates without a window or shaders, which is enough for clamps
// and tweens.
class OtherEffects : public testing::Test {
 protected:
  void SetUp() override {
    cameraObject = h.engine().CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
  }
  Harness h;
  GameObject* cameraObject = nullptr;
};

TEST_F(OtherEffects, EachClampsItsValuesByTheNextFrame) {
  auto* radia = cameraObject->AddComponent<vrel::RadiaEffect>();
  auto* hue = cameraObject->AddComponent<vrel::HUEEffect>();
  auto* bsc = cameraObject->AddComponent<vrel::BSCEffect>();
  auto* pixel = cameraObject->AddComponent<vrel::PixelEffect>();
  auto* depth = cameraObject->AddComponent<vrel::SceneDepthEffect>();
  auto* gray = cameraObject->AddComponent<orbit::GrayEffect>();
  struct Case {
    const char* name;
    // Points into the live component, so the loop can set a value, step once and read back what
    // the update stored there.
    float* field;
    float set;
    float expected;
  };
  // Limits belong to the effect and not to the field's name: HUEEffect lets saturationAmount go
  // down to -2, while BSCEffect stops it at 0.
  const Case cases[] = {
      {"radia high", &radia->blurScaleAmount, 12, 10},  {"radia low", &radia->blurScaleAmount, -1, 0},
      {"hue shift", &hue->hueShift, 400, 360},          {"hue sat", &hue->saturationAmount, -3, -2},
      {"hue val", &hue->val, 2.5f, 2},                  {"brightness", &bsc->brightnessAmount, 3, 2},
      {"saturation", &bsc->saturationAmount, -1, 0},    {"contrast", &bsc->contrastAmount, 4, 3},
      {"pixel high", &pixel->Offset, 1000, 512},        {"pixel low", &pixel->Offset, 2, 4},
      {"depth", &depth->depthPower, 6, 5},              {"game grey", &gray->grayScaleAmount, 1.5f, 1},
      {"in range", &pixel->Offset, 64, 64},
  };
  for (const Case& c : cases) {
    *c.field = c.set;
    h.Step();
    EXPECT_FLOAT_EQ(*c.field, c.expected) << c.name;
  }
  // Fresh objects are needed, because the cases above left Offset at 64 and hueShift at 360.
  EXPECT_FLOAT_EQ(vrel::PixelEffect().Offset, 128) << "constructor default";
  EXPECT_FLOAT_EQ(vrel::HUEEffect().hueShift, 1);
}

TEST_F(OtherEffects, RadialBlurTurnsBackFromWhereItStands) {
  auto* radia = cameraObject->AddComponent<vrel::RadiaEffect>();
  radia->super_amount = 8;
  radia->Blur(1);
  h.RunSeconds(0.5f);
  // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, so this is near 0.75 * 8 = 6.
  const float midway = radia->blurScaleAmount;
  EXPECT_GT(midway, 4) << "out-quad is past half way at half time";
  EXPECT_LT(midway, 8);
  radia->Normal(1);
  h.Step();
  EXPECT_LT(radia->blurScaleAmount, midway) << "the first tween no longer pulls upwards";
  // The two bounds hold the new start in place: a restart from 8 would be above midway, and a jump
  // straight to 0 below nine tenths of it.
  EXPECT_GT(radia->blurScaleAmount, midway * 0.9f) << "and the new one starts where it stood";
  h.RunSeconds(0.5f);
  EXPECT_GT(radia->blurScaleAmount, 0);
  // Just over Normal's one second in all. Blur's own second has run out by now too, so a tween
  // left alive would have ended at 8.
  h.RunSeconds(0.55f);
  EXPECT_FLOAT_EQ(radia->blurScaleAmount, 0);

  // A new effect on an object without a camera; the tween's target is super_amount, so Blur here
  // runs from 0 to 0.
  auto* idle = h.engine().CreateGameObject("other")->AddComponent<vrel::RadiaEffect>();
  idle->Blur(0.5f);
  h.RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(idle->blurScaleAmount, 0) << "super_amount left at 0: no blur";
}

}  // namespace
