// The image effects' shaders on a real 180x320 (9:16) frame, driven through the facade the
// way the game drives them, with the shaders the game ships.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"
#include "vrellib/BlurEffect.h"
#include "vrellib/CameraEffect.h"
#include "vrellib/CircleEffect.h"
#include "vrellib/ClipEffect.h"
#include "vrellib/GrayEffect.h"
#include "vrellib/MaskEffect.h"

using namespace engine;
using vrel::CameraEffect;

namespace {

constexpr std::array<uint8_t, 4> kRed = {255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreen = {0, 255, 0, 255};
constexpr std::array<uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 255};

std::string ShippedAssets() {
  const char* root = std::getenv("ORBIT_ASSETS");
  if (root && *root) return root;
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets").string();
}

// Stands in for the UI: a green square at the bottom-left, drawn after the image passes.
struct GreenCorner : OverlayDrawer {
  int OverlayOrder() const override { return 0; }
  void DrawOverlay(SpriteBatch& batch, int w, int h) override {
    batch.Begin(GlTest::PixelProjection(w, h));
    batch.DrawQuad(nullptr, {Vector2{0, 0}, Vector2{40, 0}, Vector2{40, 40}, Vector2{0, 40}}, {0, 0}, {1, 1},
                   Color{0, 1, 0, 1});
    batch.End();
  }
};

class ImageEffectsTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    CameraEffect::ResetInstance();
    auto* cam = h.engine().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 1.6f;  // 100 px per unit: the view is 1.8 x 3.2 units
    camera->backgroundColor = Color::Black();
    uint8_t white[4 * 4 * 4];
    std::fill(std::begin(white), std::end(white), uint8_t{255});
    whiteTex = Texture::FromPixels(white, 4, 4, "white");
  }
  void TearDown() override {
    CameraEffect::ResetInstance();
    GlTest::TearDown();
  }
  void Attach(const std::string& assets) { ASSERT_TRUE(RenderSystem::Get().Attach(window_, assets)); }
  // A rectangle of the world in pixels from the bottom-left of the screen.
  void Fill(float x, float y, float w, float hgt, Color c) {
    auto* go = h.engine().CreateGameObject("fill");
    go->transform().SetPosition({(x + w / 2 - 90) / 100, (y + hgt / 2 - 160) / 100, 0});
    go->transform().SetLocalScale({w / 100, hgt / 100, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(whiteTex, {0.5f, 0.5f}, 4);  // 1x1 unit at scale 1
    sr->color = c;
  }
  void FillScreen(Color c) { Fill(0, 0, 180, 320, c); }
  // Runs a frame and keeps its picture, read at the end of the frame before presenting.
  void Frame() {
    RenderSystem::Get().RequestCapture([this](const Image& img) { last = img; });
    h.Step();
  }
  std::array<uint8_t, 4> Px(int x, int y) const { return At(last, x, y); }
  static ::testing::AssertionResult Usable(const vrel::BaseEffect* effect) {
    if (!effect) return ::testing::AssertionFailure() << "no effect";
    if (!effect->curShader || !effect->curShader->IsValid())
      return ::testing::AssertionFailure() << "shader missing or not compiled";
    return ::testing::AssertionSuccess();
  }

  Image last;
  Harness h{GlTestContext::kWidth, GlTestContext::kHeight};
  Camera* camera = nullptr;
  std::shared_ptr<Texture> whiteTex;
};

TEST_F(ImageEffectsTest, GreyGreysTheWorldButNotTheUi) {
  Attach(ShippedAssets());
  FillScreen(Color::Red());
  GreenCorner ui;
  RenderSystem::Get().AddOverlay(&ui);
  vrel::GrayEffect* gray = CameraEffect::Instance()->Gray(0, 1, 1);
  ASSERT_TRUE(Usable(gray));
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), {76, 76, 76, 255}, 4)) << "the world is grey";
  EXPECT_TRUE(ColorNear(Px(20, 20), kGreen)) << "the UI keeps its colour";

  gray->Normal();
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kRed)) << "amount 0 keeps the colour";
  gray->Gray();
  gray->curShader = nullptr;
  Frame();
  EXPECT_TRUE(ColorNear(Px(90, 160), kRed)) << "without a shader the picture is copied";
  RenderSystem::Get().RemoveOverlay(&ui);
}

TEST_F(ImageEffectsTest, CircleWipeAtPointFourLeavesARoundDiscAboutTheCentre) {
  Attach(ShippedAssets());
  FillScreen(Color::White());
  bool closed = false;
  vrel::CircleEffect* circle = CameraEffect::Instance()->CircleIn(0.5f, 2, 0.4f, {0, 0}, [&] { closed = true; });
  ASSERT_TRUE(Usable(circle));
  h.RunFrames(32);
  Frame();
  ASSERT_TRUE(closed);

  // The radius is a fifth of the half-diagonal: 0.2 * 183.6 px, about 37 px on either axis.
  const float radius = 0.2f * 0.5f * std::hypot(180.f, 320.f);
  struct Probe {
    float dx, dy;  // direction from the centre
    float reach;   // in radii
    std::array<uint8_t, 4> expect;
  };
  const Probe probes[] = {
      {0, 0, 0, kWhite},          {1, 0, 0.75f, kWhite},     {0, 1, 0.75f, kWhite},     {-1, 0, 0.75f, kWhite},
      {0, -1, 0.75f, kWhite},     {0.7071f, 0.7071f, 0.75f, kWhite}, {1, 0, 1.3f, kBlack}, {0, 1, 1.3f, kBlack},
      {-1, 0, 1.3f, kBlack},      {0, -1, 1.3f, kBlack},     {0.7071f, -0.7071f, 1.3f, kBlack},
  };
  for (const Probe& p : probes) {
    int x = static_cast<int>(std::lround(90 + p.dx * p.reach * radius - 0.5f));
    int y = static_cast<int>(std::lround(160 + p.dy * p.reach * radius - 0.5f));
    EXPECT_TRUE(ColorNear(Px(x, y), p.expect)) << "at " << x << "," << y;
  }
  EXPECT_TRUE(ColorNear(Px(0, 0), kBlack));
  EXPECT_TRUE(ColorNear(Px(179, 319), kBlack));

  CameraEffect::Instance()->CircleIn(0, 0.4f, 0.4f, {0.25f, 0});
  Frame();
  EXPECT_TRUE(ColorNear(Px(135, 160), kWhite)) << "the centre moved a quarter of the width";
  EXPECT_TRUE(ColorNear(Px(89, 160), kBlack));

  CameraEffect::Instance()->CircleIn(0, 2, 2, {0, 0});
  Frame();
  EXPECT_TRUE(ColorNear(Px(0, 0), kWhite)) << "at 2 the whole screen shows";
  EXPECT_TRUE(ColorNear(Px(179, 319), kWhite));
}

// The wipe darkens the finished picture where it lies and draws the world only inside the
// disc's square; the picture matches the full-screen pass it replaces at every stage.
TEST_F(ImageEffectsTest, CircleWipeInPlaceMatchesThePassAndDrawsLess) {
  Attach(ShippedAssets());
  for (int i = 0; i < 6; ++i)  // stripes of colour, so any misplaced pixel shows
    Fill(float(i) * 30, 0, 30, 320, Color{float(i % 3 == 0), float(i % 3 == 1), float(i) / 5, 1});
  Fill(60, 100, 70, 90, Color{1, 1, 1, 0.5f});
  vrel::CircleEffect* circle = CameraEffect::Instance()->CircleIn(0, 0.4f, 0.4f, {0, 0});
  ASSERT_TRUE(Usable(circle));
  Frame();
  struct Case {
    float amount, x, y;
  };
  for (Case c : {Case{1.9f, 0, 0}, Case{1.2f, 0.1f, -0.2f}, Case{0.7f, 0, 0}, Case{0.4f, 0.25f, 0},
                 Case{0.4f, -0.5f, 0.5f}, Case{0.05f, 0, 0}, Case{0, 0, 0}}) {
    circle->_amount = c.amount;
    circle->pos_x = c.x;
    circle->pos_y = c.y;
    circle->curMaterial.reset();
    ASSERT_TRUE(circle->RendersInPlace());
    Frame();
    Image inPlace = last;
    double drawn = RenderStats::Current().pixels;
    // A material from outside is drawn as given: the full-screen pass.
    circle->curMaterial = std::make_shared<Material>(circle->curShader);
    ASSERT_FALSE(circle->RendersInPlace());
    Frame();
    Image pass = last;
    int differing = 0, worst = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 180; ++x)
        for (int k = 0; k < 3; ++k) {
          int d = std::abs(int(At(inPlace, x, y)[size_t(k)]) - int(At(pass, x, y)[size_t(k)]));
          worst = std::max(worst, d);
          differing += d > 0;
        }
    EXPECT_LE(worst, 1) << "amount " << c.amount << " at " << c.x << "," << c.y;
    EXPECT_LT(differing, 400) << "only the soft rim may round differently";
    if (c.amount <= 0.7f) EXPECT_LT(drawn, RenderStats::Current().pixels * 0.6) << "amount " << c.amount;
  }
  circle->curMaterial.reset();
}

TEST_F(ImageEffectsTest, WideScreenHidesBandsAtTopAndBottom) {
  Attach(ShippedAssets());
  FillScreen(Color::White());
  vrel::ClipEffect* clip = CameraEffect::Instance()->WideScreen(0.1f, 0);
  ASSERT_TRUE(Usable(clip));
  Frame();
  // A tenth of 320 px hidden at each end.
  EXPECT_TRUE(ColorNear(Px(90, 295), kBlack));
  EXPECT_TRUE(ColorNear(Px(90, 280), kWhite));
  EXPECT_TRUE(ColorNear(Px(90, 25), kBlack));
  EXPECT_TRUE(ColorNear(Px(90, 40), kWhite));
  EXPECT_TRUE(ColorNear(Px(0, 160), kWhite)) << "the sides stay";
  EXPECT_TRUE(ColorNear(Px(179, 160), kWhite));
}

TEST_F(ImageEffectsTest, BlurSoftensAnEdgeAndStopsAtTen) {
  Attach(ShippedAssets());
  Fill(0, 0, 90, 320, Color::White());  // white left half, black right half
  vrel::BlurEffect* blur = CameraEffect::Instance()->Blur(0);
  ASSERT_TRUE(Usable(blur));
  Frame();
  EXPECT_TRUE(ColorNear(Px(87, 160), kWhite)) << "0 is sharp";
  EXPECT_TRUE(ColorNear(Px(92, 160), kBlack));

  CameraEffect::Instance()->Blur(10);
  Frame();
  Image atTen = last;
  EXPECT_LT(Px(87, 160)[0], 235);
  EXPECT_GT(Px(92, 160)[0], 20);
  CameraEffect::Instance()->Blur(20);
  Frame();
  for (int x = 70; x < 110; ++x) ASSERT_EQ(Px(x, 160), At(atTen, x, 160)) << "20 draws as 10, x " << x;
}

TEST_F(ImageEffectsTest, MaskShowsThePictureThroughTheMaskShape) {
  Attach(ShippedAssets());
  FillScreen(Color::White());
  // Left half see-through, right half solid.
  const uint8_t halves[] = {255, 255, 255, 0, 255, 255, 255, 255};
  auto maskTex = Texture::FromPixels(halves, 2, 1, "mask", Texture::Filter::Nearest);
  vrel::MaskEffect* mask = CameraEffect::Instance()->MaskIn(maskTex, 0.5f, 0.5f, 0, Ease::Linear);
  ASSERT_TRUE(Usable(mask));
  Frame();
  // At 0.5 the mask is a 160 px square about the centre: x 10..170, y 80..240.
  EXPECT_TRUE(ColorNear(Px(130, 160), kWhite)) << "through the solid half";
  EXPECT_TRUE(ColorNear(Px(50, 160), kBlack)) << "the see-through half hides";
  EXPECT_TRUE(ColorNear(Px(130, 250), kBlack)) << "outside the mask";
  EXPECT_TRUE(ColorNear(Px(130, 70), kBlack));
  EXPECT_TRUE(ColorNear(Px(175, 160), kBlack));
  EXPECT_TRUE(ColorNear(Px(130, 230), kWhite));
}

TEST_F(ImageEffectsTest, BrokenOrMissingShaderLeavesThePicturePlainWithOneLogLine) {
  // An assets folder whose grey shader does not compile and which has no circle shader.
  WriteFile(TempDir() / "shaders/Vrel/GrayEffect.frag", "void main() { this is not glsl }\n");
  Attach(TempDir().string());
  FillScreen(Color::Red());
  struct Case {
    const char* name;
    std::function<vrel::BaseEffect*()> start;
    int x, y;  // where a working effect would change the picture
  };
  const Case cases[] = {
      {"GrayEffect", [] { return CameraEffect::Instance()->Gray(0, 1, 1); }, 90, 160},
      {"CircleEffect", [] { return CameraEffect::Instance()->CircleIn(0, 0.4f, 0.4f, {0, 0}); }, 2, 2},
  };
  for (const Case& c : cases) {
    LogCapture log;
    vrel::BaseEffect* effect = c.start();
    ASSERT_NE(effect, nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(ColorNear(Px(c.x, c.y), kRed)) << c.name;
    EXPECT_EQ(log.Count(), 1) << c.name << ": " << log.Text();
    EXPECT_TRUE(log.Contains(c.name)) << log.Text();
  }
}

}  // namespace
