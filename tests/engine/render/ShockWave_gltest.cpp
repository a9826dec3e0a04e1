#include "engine/render/ShockWave.h"

#include <cmath>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/gfx/Blitter.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/RenderedScene.h"

namespace engine {
namespace {

using ShockWaveTest = RenderedSceneTest;

int DifferingPixels(const Image& a, const Image& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) ++n;
  return n;
}

TEST_F(ShockWaveTest, BendsThePictureWhileItRunsAndLeavesItAsItWasAfter) {
  for (int i = -4; i <= 4; ++i)
    MakeSquare("stripe", {float(i), 0}, 1, Color::White())->transform().SetLocalScale({0.5f, 16, 1});
  auto* wave = camera->gameObject()->AddComponent<ShockWave>();
  Image still = RenderFrame();
  ASSERT_FALSE(still.Empty());

  wave->Play({0.5f, 0.5f}, 0.5f, 0.6f);
  RenderFrame();
  Image during = RenderFrame();
  for (int i = 0; i < 8; ++i) during = RenderFrame();
  EXPECT_TRUE(wave->isPlaying());
  EXPECT_GT(DifferingPixels(still, during), 200) << "the ring shifts the stripes under it";

  for (int i = 0; i < 25; ++i) RenderFrame();
  ASSERT_FALSE(wave->isPlaying());
  EXPECT_EQ(DifferingPixels(still, RenderFrame()), 0);
}

// The shader alone: a source whose colour is its own position shows where each pixel was
// sampled from, so the shift can be measured in pixels.
TEST_F(ShockWaveTest, RingIsRoundOnAPortraitScreen) {
  constexpr int w = GlTestContext::kWidth, h = GlTestContext::kHeight;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(row) * w + x) * 4];
      p[0] = uint8_t(std::lround(x * 255.0 / (w - 1)));
      p[1] = uint8_t(std::lround((h - 1 - row) * 255.0 / (h - 1)));
      p[2] = 0;
      p[3] = 255;
    }
  auto coords = Texture::FromPixels(pixels.data(), w, h, "coords");
  auto source = RenderTarget::Create(w, h);
  ASSERT_NE(source, nullptr);
  source->Bind();
  auto batch = SpriteBatch::Create();
  batch->Begin(PixelProjection());
  batch->DrawQuad(coords.get(), {Vector2{0, 0}, Vector2{w, 0}, Vector2{w, h}, Vector2{0, h}}, {0, 0}, {1, 1},
                  Color::White());
  batch->End();

  ShaderStore store(Assets::Root());
  auto shader = store.Find("Engine/ShockWave");
  ASSERT_TRUE(shader && shader->IsValid());
  Material m(shader);
  m.SetVector("u_center", Vector2{0.5f, 0.5f});
  m.SetFloat("u_radius", 0.2f);     // 64 px
  m.SetFloat("u_width", 0.05f);     // 16 px
  m.SetFloat("u_strength", 0.03f);  // 9.6 px at the middle of the ring
  auto blitter = Blitter::Create();
  blitter->Blit(*source, Screen(), &m);
  Image out = Screen().ReadPixels();

  auto sampledX = [&](int x, int y) { return At(out, x, y)[0] * (w - 1) / 255.0; };
  auto sampledY = [&](int x, int y) { return At(out, x, y)[1] * (h - 1) / 255.0; };
  const int cx = w / 2, cy = h / 2, r = 64;
  double right = (cx + r) - sampledX(cx + r, cy);
  double left = sampledX(cx - r, cy) - (cx - r);
  double up = (cy + r) - sampledY(cx, cy + r);
  double down = sampledY(cx, cy - r) - (cy - r);
  for (double shift : {right, left, up, down}) EXPECT_NEAR(shift, 9.6, 1.5);
  EXPECT_NEAR(right, up, 1.5) << "as far across as up: round, not squashed by the aspect";
  EXPECT_NEAR(sampledX(cx + r + 20, cy), cx + r + 20, 1.0) << "outside the ring: untouched";
  EXPECT_NEAR(sampledY(cx, cy + r + 30), cy + r + 30, 1.5);
  EXPECT_NEAR(sampledX(cx + 20, cy), cx + 20, 1.0) << "inside the ring: untouched";
}

}  // namespace
}  // namespace engine
