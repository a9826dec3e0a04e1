// The further image effects' shaders on a real 180x320 frame, placed on the camera the way a
// scene places them, with the shaders we ship.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/Texture.h"
#include "screens/GrayEffect.h"
#include "screens/GridEffect.h"
#include "support/GlTestContext.h"
#include "vrellib/BSCEffect.h"
#include "vrellib/HUEEffect.h"
#include "vrellib/PixelEffect.h"
#include "vrellib/RadiaEffect.h"
#include "vrellib/SceneDepthEffect.h"

using namespace engine;

namespace {

constexpr std::array<uint8_t, 4> kRed = {255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreen = {0, 255, 0, 255};
constexpr std::array<uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 255};

// An empty ORBIT_ASSETS counts as unset. The fallback climbs three levels from this source's path,
// past the file name, vrellib and tests, and then enters assets, so it needs the source tree at
// the path it was compiled from.
std::string ShippedAssets() {
  const char* root = std::getenv("ORBIT_ASSETS");
  if (root && *root) return root;
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets").string();
}

// Each test attaches a shader folder, paints the world with Fill, places an effect on the camera,
// then calls Frame and reads single pixels with Px. Attach comes before Place, because Place takes
// its shader from the render system's store.
class OtherImageEffectsTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    cam = h.engine().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    // Half the view's height in units: 3.2 units over 320 px gives the 100 px per unit that Fill
    // divides by.
    camera->orthographicSize = 1.6f;  // 100 px per unit
    camera->backgroundColor = Color::Black();
    // With each channel at 255 the sprite's tint alone decides the colour drawn, so the expected
    // pixels can be exact.
    uint8_t white[4 * 4 * 4];
    std::fill(std::begin(white), std::end(white), uint8_t{255});
    whiteTex = Texture::FromPixels(white, 4, 4, "white");
  }
  // Kept out of SetUp because the broken shader test attaches a folder of its own.
  void Attach(const std::string& assets) { ASSERT_TRUE(RenderSystem::Get().Attach(window_, assets)); }
  std::shared_ptr<Shader> Find(const char* name) { return RenderSystem::Get().shaders()->Find(name); }
  template <class T>
  T* Place(const char* shader) {
    // The shader is set before the first frame is drawn. Find may return one that is unusable, so
    // tests check curShader before they trust a picture.
    T* effect = cam->AddComponent<T>();
    effect->curShader = Find(shader);
    return effect;
  }
  // A rectangle of the world in pixels from the bottom-left of the screen.
  void Fill(float x, float y, float w, float hgt, Color c) {
    auto* go = h.engine().CreateGameObject("fill");
    // Moves the rectangle's centre into world units around the screen's middle at (90, 160). For x
    // 100 and w 80 the centre is pixel 140, so the world x is (140 - 90) / 100 = 0.5.
    go->transform().SetPosition({(x + w / 2 - 90) / 100, (y + hgt / 2 - 160) / 100, 0});
    go->transform().SetLocalScale({w / 100, hgt / 100, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    // Four texels at 4 per unit make a sprite one unit wide, so a scale of w / 100 covers w
    // pixels.
    sr->sprite = Sprite::FromTexture(whiteTex, {0.5f, 0.5f}, 4);
    sr->color = c;
  }
  void Frame() {
    // The capture is asked for before the step that draws the frame. That step also runs the
    // components' updates, so values set by a test are clamped before they are drawn.
    RenderSystem::Get().RequestCapture([this](const Image& img) { last = img; });
    h.Step();
  }
  std::array<uint8_t, 4> Px(int x, int y) const { return At(last, x, y); }

  Image last;
  Harness h{GlTestContext::kWidth, GlTestContext::kHeight};
  GameObject* cam = nullptr;
  std::shared_ptr<Texture> whiteTex;
};

TEST_F(OtherImageEffectsTest, HueTurnsRedToGreenAndBscDarkensOrGreys) {
  Attach(ShippedAssets());
  Fill(0, 0, 180, 320, Color::Red());
  auto* hue = Place<vrel::HUEEffect>("Vrel/HUEEffect");
  ASSERT_TRUE(hue->curShader && hue->curShader->IsValid());
  hue->hueShift = 120;
  Frame();
  // Red sits at 0 degrees on the hue circle and green at 120.
  EXPECT_TRUE(ColorNear(Px(90, 160), kGreen, 4)) << "a third of the way round the hue circle";
  hue->hueShift = 0;
  hue->val = 0;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kBlack, 2)) << "value 0";
  // This effect still has val at 0 and would keep the picture black under the next one.
  h.engine().Destroy(hue);

  auto* bsc = Place<vrel::BSCEffect>("Vrel/BSCEffect");
  ASSERT_TRUE(bsc->curShader && bsc->curShader->IsValid());
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kRed, 2)) << "1, 1, 1 leaves the picture";
  bsc->saturationAmount = 0;
  Frame();
  // Red weighs about 0.2125 in this luminance, and 0.2125 * 255 is about 54.
  EXPECT_TRUE(ColorNear(Px(90, 160), {54, 54, 54, 255}, 3)) << "no saturation: the red's luminance";
  // Each amount goes back to 1 before the next one is changed, so a frame shows one setting's
  // effect alone.
  bsc->saturationAmount = 1;
  bsc->brightnessAmount = 0;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kBlack, 2)) << "brightness 0";
  bsc->brightnessAmount = 1;
  bsc->contrastAmount = 0;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), {128, 128, 128, 255}, 3)) << "contrast 0: mid grey";
}

TEST_F(OtherImageEffectsTest, PixelBlocksTakeTheColourAtTheirCentreAndClampAtFour) {
  Attach(ShippedAssets());
  Fill(0, 0, 100, 320, Color::Red());
  Fill(100, 0, 80, 320, Color::White());
  auto* pixel = Place<vrel::PixelEffect>("Vrel/PixelEffect");
  ASSERT_TRUE(pixel->curShader && pixel->curShader->IsValid());
  pixel->Offset = 2;  // drawn as 4: blocks 80 px square, the second centred at x 120
  Frame();
  // Four blocks over 320 px are 80 px each. Pixel 95 falls in the block from 80 to 160, whose
  // centre at 120 lies past the red's edge at 100; pixel 75 falls in the first block, centred on
  // red at 40.
  EXPECT_TRUE(ColorNear(Px(95, 160), kWhite, 2)) << "red here, but its block's centre is white";
  EXPECT_TRUE(ColorNear(Px(75, 160), kRed, 2));
  // Clamped to 512, a block is 320 / 512 = 0.625 px, so pixel 95 gets its own red back.
  pixel->Offset = 1000;  // 512 blocks: finer than the pixels
  Frame();
  EXPECT_TRUE(ColorNear(Px(95, 160), kRed, 2));
}

TEST_F(OtherImageEffectsTest, RadialBlurPullsInFromTheCentreAndDepthDarkensTheEdges) {
  Attach(ShippedAssets());
  Fill(0, 0, 20, 320, Color::Black());
  Fill(20, 0, 160, 320, Color::White());
  auto* radia = Place<vrel::RadiaEffect>("Vrel/RadiaEffect");
  ASSERT_TRUE(radia->curShader && radia->curShader->IsValid());
  Frame();
  EXPECT_TRUE(ColorNear(Px(15, 160), kBlack, 2)) << "strength 0 is sharp";
  radia->blurScaleAmount = 10;
  Frame();
  const auto streaked = Px(15, 160);
  // The bounds ask for a mix: above 20 some white has come in, below 235 some black is left.
  EXPECT_GT(streaked[0], 20) << "the black edge takes in white from towards the centre";
  EXPECT_LT(streaked[0], 235);
  EXPECT_TRUE(ColorNear(Px(120, 160), kWhite, 2)) << "inside the white, white";
  // Its blur of 10 would otherwise smear the frames that test the depth effect.
  h.engine().Destroy(radia);

  auto* depth = Place<vrel::SceneDepthEffect>("Vrel/SceneDepthEffect");
  ASSERT_TRUE(depth->curShader && depth->curShader->IsValid());
  depth->depthPower = 5;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kWhite, 2)) << "the centre is nearest";
  // This corner is in the white fill and clear of the black strip, so the darkness comes from the
  // effect. With depthPower 0 the same pixel is white again.
  EXPECT_TRUE(ColorNear(Px(179, 319), kBlack, 10)) << "the corner is deepest";
  depth->depthPower = 0;
  Frame();
  EXPECT_TRUE(ColorNear(Px(179, 319), kWhite, 2));
}

TEST_F(OtherImageEffectsTest, GridDrawsLinesAndBlinksAndTheGameGreyGreys) {
  Attach(ShippedAssets());
  Fill(0, 0, 180, 320, Color::Red());
  auto* grid = cam->AddComponent<orbit::GridEffect>();
  // This effect draws with a material and not with curShader, so Place does not fit and the
  // material is built here.
  grid->material = std::make_shared<Material>(Find("Game/GridEffect"));
  ASSERT_TRUE(grid->material->HasUsableShader());
  grid->xstep = grid->ystep = 10;
  Frame();
  // Lines are 10 px apart: x 40 is on one and x 45 midway between two. Row 55 is midway too, so no
  // horizontal line can blacken either pixel.
  EXPECT_TRUE(ColorNear(Px(40, 55), kBlack, 2)) << "on a line";
  EXPECT_TRUE(ColorNear(Px(45, 55), kRed, 2)) << "inside a cell";
  grid->xmax = 0.5f;
  Frame();
  // xmax is a share of the width: 0.5 * 180 = 90 px. Pixel 140 is a multiple of 10 and would be on
  // a line if the grid reached it.
  EXPECT_TRUE(ColorNear(Px(140, 55), kRed, 2)) << "beyond xmax no grid";
  grid->flashing = 1;
  Frame();
  // Which phase the blinking starts in is left open; the test asks only that two frames in a row
  // differ.
  const bool firstShown = ColorNear(Px(40, 55), kBlack, 2);
  Frame();
  EXPECT_NE(ColorNear(Px(40, 55), kBlack, 2), firstShown) << "blinks frame by frame";
  h.engine().Destroy(grid);

  // The amount is left at its default, which must already be full grey for the next check.
  auto* gray = Place<orbit::GrayEffect>("Vrel/GrayEffect");
  Frame();
  // Red weighs about 0.299 here, giving 76, where BSCEffect's weights gave 54 for the same red.
  EXPECT_TRUE(ColorNear(Px(90, 160), {76, 76, 76, 255}, 4));
  gray->grayScaleAmount = 0;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kRed, 2));
}

TEST_F(OtherImageEffectsTest, ABrokenShaderLeavesThePicturePlainWithOneLogLine) {
  // Attach is pointed at this temporary folder, so the store finds the broken text under the name
  // PixelEffect asks for.
  WriteFile(TempDir() / "shaders/Vrel/PixelEffect.frag", "void main() { not glsl at all }\n");
  Attach(TempDir().string());
  Fill(0, 0, 100, 320, Color::Red());
  Fill(100, 0, 80, 320, Color::White());
  LogCapture log;
  auto* pixel = Place<vrel::PixelEffect>("Vrel/PixelEffect");
  // With a working shader this setting turns pixel 95 white, as the pixel block test shows, so red
  // there proves that the effect was passed over.
  pixel->Offset = 4;
  // Three frames, because a shader that fails on each of them must still be logged only once.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(ColorNear(Px(95, 160), kRed, 2)) << "not pixelated";
  EXPECT_TRUE(ColorNear(Px(105, 160), kWhite, 2));
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("PixelEffect")) << log.Text();
}

}  // namespace
