// The four colour effects with the shaders and materials the main scene ships, on a real
// frame: each changes the picture in its own way, and Normal gives the plain picture back.
#include "screens/EffectController.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gfx/Shader.h"
#include "screens/BaseEffect.h"
#include "scenes/MainSceneUi.h"
#include "support/RenderedScene.h"

using engine::Color;
using engine::Image;
using orbit::EffectController;
using Type = orbit::EffectController::EffectType;

namespace {

// Draws one fixed picture through each colour effect and compares the results. SetUp places the
// squares and puts the effects on the camera's object, With switches the effect and renders a
// frame, and the tests then read single points or average the whole picture. The frame drawn with
// effect 0 is the reference for every comparison.
class EffectControllerTest : public engine::RenderedSceneTest {
 protected:
  void SetUp() override {
    RenderedSceneTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it is checked here before
    // the scene and camera are used.
    if (HasFatalFailure()) return;
    // A grey field with a white, a red and a dark blue square.
    MakeSquare("field", {0, 0}, 16, Color::Hex(0x808080));
    MakeSquare("white", {-2, 4}, 3, Color::White());
    MakeSquare("red", {2, 0}, 3, Color::Red());
    MakeSquare("navy", {-2, -4}, 3, Color::Hex(0x101840));
    fx = orbit::MainSceneUi::AddColourEffects(camera->gameObject());
    RenderFrame();  // first-frame hooks: Normal
  }
  Image With(int type) {
    // The cast lets a test pass numbers that name no effect, such as 7 and -1.
    fx->ChangeEffect(static_cast<Type>(type));
    return RenderFrame();
  }
  // Averages the absolute difference over red, green and blue, leaving alpha out. One channel off
  // by 30 everywhere gives 10; the division drops fractions, so an average below 1 reads as 0.
  // Both pictures must have the same size.
  static int MeanDifference(const Image& a, const Image& b) {
    long sum = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(At(a, x, y)[c]) - int(At(b, x, y)[c]));
    return static_cast<int>(sum / (long(b.width) * b.height * 3));
  }
  EffectController* fx = nullptr;
};

TEST_F(EffectControllerTest, EveryShippedShaderBuilds) {
  for (const auto& shader : {fx->gray, fx->yellow, fx->dark, fx->pencle}) {
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsValid());
  }
}

TEST_F(EffectControllerTest, EachEffectChangesThePictureAndNormalRestoresIt) {
  const Image plain = With(0);
  const engine::Vector2 white{-2, 4}, red{2, 0}, navy{-2, -4}, edge{-3.5f, 4};  // edge: the white square's left side
  ASSERT_TRUE(engine::ColorNear(AtWorld(plain, red), {255, 0, 0, 255}));

  const Image gray = With(1);
  EXPECT_GT(MeanDifference(plain, gray), 3);
  auto r = AtWorld(gray, red);
  // The pixel is compared with its own red value: equal channels mean grey, whatever the
  // brightness.
  EXPECT_TRUE(engine::ColorNear(r, {r[0], r[0], r[0], 255}, 2)) << "red turns grey";

  const Image yellow = With(2);
  EXPECT_GT(MeanDifference(plain, yellow), 3);
  auto w = AtWorld(yellow, white);
  EXPECT_GT(w[0], 240);
  EXPECT_LT(w[2], 150) << "white turns warm yellow";
  auto n = AtWorld(yellow, navy);
  EXPECT_LT(n[0], 70) << "dark stays dark, brown";
  EXPECT_GE(n[0], n[2]);

  const Image dark = With(3);
  EXPECT_GT(MeanDifference(plain, dark), 3);
  w = AtWorld(dark, white);
  EXPECT_LT(w[0], 120);
  EXPECT_GT(w[2], w[0]) << "night blue";
  EXPECT_LT(At(dark, 2, 2)[0], AtWorld(dark, {0, 0})[0]) << "the corners darker than the centre";

  const Image pencil = With(4);
  EXPECT_GT(MeanDifference(plain, pencil), 3);
  EXPECT_TRUE(engine::ColorNear(AtWorld(pencil, white), {242, 238, 228, 255}, 6)) << "inside a light area: paper";
  // The white square is 3 wide around x = -2, so its left side is at -2 - 1.5 = -3.5.
  EXPECT_LT(AtWorld(pencil, edge)[0], 150) << "an outline in ink";

  for (int other : {0, 7, -1}) {
    const Image back = With(other);
    EXPECT_EQ(MeanDifference(plain, back), 0) << other;
    // A mean of 0 can still hide a few changed pixels, so the bytes are compared too.
    EXPECT_EQ(back.pixels, plain.pixels) << other;
  }
}

}  // namespace
