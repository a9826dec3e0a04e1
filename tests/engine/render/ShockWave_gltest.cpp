#include "engine/render/ShockWave.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/render/Assets.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/Blitter.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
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

// An off-screen source the size of the test screen whose pixel (x, row from the bottom)
// has the colour `colour` gives it; null if the target cannot be made.
template <typename ColourOf>
std::unique_ptr<RenderTarget> SourceOf(ColourOf colour) {
  constexpr int w = GlTestContext::kWidth, h = GlTestContext::kHeight;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      std::array<uint8_t, 3> c = colour(x, row);
      uint8_t* p = &pixels[(size_t(row) * w + x) * 4];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      p[3] = 255;
    }
  auto texture = Texture::FromPixels(pixels.data(), w, h, "source");
  auto source = RenderTarget::Create(w, h);
  if (!source) return nullptr;
  source->Bind();
  auto batch = SpriteBatch::Create();
  batch->Begin(GlTest::PixelProjection());
  batch->DrawQuad(texture.get(), {Vector2{0, 0}, Vector2{w, 0}, Vector2{w, h}, Vector2{0, h}}, {0, 0}, {1, 1},
                  Color::White());
  batch->End();
  return source;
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
  auto source = SourceOf([](int x, int row) {
    return std::array<uint8_t, 3>{uint8_t(std::lround(x * 255.0 / (w - 1))),
                                  uint8_t(std::lround((h - 1 - row) * 255.0 / (h - 1))), 0};
  });
  ASSERT_NE(source, nullptr);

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

// The wave draws a plain copy off the ring and its shader over the ring alone: on the ring
// the same picture as the shader over the whole screen, off it the source exactly (the
// shader means to leave it so, but its medium-precision coordinates resampled it: sharp
// edges came out up to 26 levels off here, 54 in the game).
TEST_F(ShockWaveTest, RingOnlyPassMatchesTheShaderOnTheRingAndLeavesTheRestExact) {
  constexpr int w = GlTestContext::kWidth, h = GlTestContext::kHeight;
  auto source = SourceOf([](int x, int row) {  // sharp in every direction
    return std::array<uint8_t, 3>{uint8_t((x * 7 + row * 3) & 255), uint8_t((x * 13) ^ (row * 5)),
                                  uint8_t(row * 255 / h)};
  });
  ASSERT_NE(source, nullptr);
  Image truth = source->ReadPixels();

  ShaderStore store(Assets::Root());
  auto shader = store.Find(ShockWave::kDefaultShader);
  ASSERT_TRUE(shader && shader->IsValid());
  auto blitter = Blitter::Create();
  auto* wave = camera->gameObject()->AddComponent<ShockWave>();
  struct Case {
    Vector2 centre;
    int frames;  // of a 0.5 s wave to a radius of 0.6
  };
  const float aspect = float(w) / float(h);
  for (Case c : {Case{{0.5f, 0.5f}, 1}, Case{{0.5f, 0.5f}, 10}, Case{{0.2f, 0.85f}, 5}, Case{{0.9f, 0.1f}, 20},
                 Case{{0.5f, 0.5f}, 29}}) {
    wave->Play(c.centre, 0.5f, 0.6f);
    for (int i = 0; i < c.frames; ++i) RenderFrame();
    ASSERT_TRUE(wave->isPlaying());
    Material m(shader);
    m.SetVector("u_center", wave->center());
    m.SetFloat("u_radius", wave->currentRadius());
    m.SetFloat("u_width", wave->ringWidth);
    m.SetFloat("u_strength", wave->currentStrength());
    blitter->Blit(*source, Screen(), &m);
    Image whole = Screen().ReadPixels();
    wave->OnRenderImage(source.get(), &Screen());
    Image ring = Screen().ReadPixels();
    // Last in the chain it works on the finished screen, and draws the same.
    blitter->Blit(*source, Screen(), nullptr);
    wave->OnRenderInPlace(Screen());
    EXPECT_EQ(DifferingPixels(Screen().ReadPixels(), ring), 0)
        << "in place, frame " << c.frames << " of the wave from " << c.centre.x << "," << c.centre.y;
    int onRing = 0, offRingWrong = 0, worstOnRing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = ((float(x) + 0.5f) / float(w) - c.centre.x) * aspect, dy = (float(y) + 0.5f) / float(h) - c.centre.y;
        float off = std::abs(std::sqrt(dx * dx + dy * dy) - wave->currentRadius()) - wave->ringWidth;
        if (off < -2.f / float(h)) {
          ++onRing;
          for (int k = 0; k < 3; ++k)
            worstOnRing = std::max(worstOnRing, std::abs(int(At(whole, x, y)[size_t(k)]) - int(At(ring, x, y)[size_t(k)])));
        } else if (off > 2.f / float(h)) {
          offRingWrong += At(ring, x, y) != At(truth, x, y);
        }
      }
    EXPECT_GT(onRing, 100);
    EXPECT_LE(worstOnRing, 1) << "frame " << c.frames << " of the wave from " << c.centre.x << "," << c.centre.y;
    EXPECT_EQ(offRingWrong, 0) << "frame " << c.frames << " of the wave from " << c.centre.x << "," << c.centre.y;
  }
}

// On the game's camera the wave is the last pass: the world goes straight to the screen and
// only the square the ring reads from is copied, small while the ring is.
TEST_F(ShockWaveTest, AsTheLastPassItCopiesOnlyTheSquareTheRingReads) {
  for (int i = -4; i <= 4; ++i)
    MakeSquare("stripe", {float(i), 0}, 1, Color::White())->transform().SetLocalScale({0.5f, 16, 1});
  auto* wave = camera->gameObject()->AddComponent<ShockWave>();
  const double screen = double(GlTestContext::kWidth) * GlTestContext::kHeight;
  wave->Play({0.5f, 0.5f}, 0.5f, 0.6f);
  RenderFrame();
  RenderFrame();
  const RenderStats& stats = RenderStats::Current();
  EXPECT_GT(stats.copiedPixels, 0.0);
  EXPECT_LT(stats.copiedPixels, 0.5 * screen) << "early on the ring is small";
  EXPECT_LT(stats.pixels, 1.6 * screen) << "no copy of the whole world through a target";
}

// The copy the ring reads holds no channel the drawing buffer lacks: WebGL refuses a copy of
// a page without alpha into RGBA (and the ring comes out black). Here the buffer may have
// alpha or not; either way the copy must match it and raise no GL error.
TEST_F(ShockWaveTest, ThePictureCopyMatchesTheDrawingBuffersChannels) {
  MakeSquare("square", {0, 0}, 4, Color::White());
  camera->gameObject()->AddComponent<ShockWave>()->Play({0.5f, 0.5f}, 0.5f, 0.6f);
  while (glGetError() != GL_NO_ERROR) {
  }
  RenderFrame();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Screen().Bind();
  GLint alphaBits = -1;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  RenderTarget* copy = RenderSystem::Get().PictureCopy(Screen(), {0, 0, 8, 8});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ColorTexture()->HasAlpha(), alphaBits > 0) << "the drawing buffer has " << alphaBits << " alpha bits";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
