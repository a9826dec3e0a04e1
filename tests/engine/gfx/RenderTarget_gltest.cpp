/*
 * Draws solid boxes into the window's screen target and into offscreen targets, then reads the
 * pixels back to check size clamping, resizing, row order and PNG output. Each drawing test binds
 * or clears its target before DrawBox, because DrawBox names no target of its own. Two ways of
 * reading an image appear below: At counts y from the bottom as the projection does, while
 * Image::Pixel counts rows from the top.
 */
#include "engine/gfx/RenderTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/gfx/Blitter.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

using RenderTargetTest = GlTest;

// The width and height must be those of the target being drawn to, since the projection is built
// from them. A null texture makes the quad plain colour, so the UVs have no visible effect.
void DrawBox(SpriteBatch& batch, int width, int height, float x, float y, float size, Color c) {
  batch.Begin(GlTest::PixelProjection(width, height));
  batch.DrawQuad(nullptr, {Vector2{x, y}, Vector2{x + size, y}, Vector2{x + size, y + size},
                           Vector2{x, y + size}},
                 {0, 0}, {1, 1}, c);
  batch.End();
}

TEST_F(RenderTargetTest, ScreenMatchesTheDrawable) {
  RenderTarget& screen = Screen();
  EXPECT_TRUE(screen.IsScreen());
  EXPECT_EQ(screen.Width(), window_->DrawableWidth());
  EXPECT_EQ(screen.Height(), window_->DrawableHeight());
  EXPECT_EQ(screen.Width(), GlTestContext::kWidth);
  EXPECT_EQ(screen.ColorTexture(), nullptr);
  EXPECT_FLOAT_EQ(window_->Aspect(), 180.f / 320.f);
}

TEST_F(RenderTargetTest, ZeroSizeBecomesOnePixelWithoutDividingByZero) {
  auto target = RenderTarget::Create(0, 0);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Width(), 1);
  EXPECT_EQ(target->Height(), 1);
  EXPECT_FLOAT_EQ(target->Aspect(), 1.f);
  // Negative sizes are clamped the same way as zero, on a resize as well as on creation.
  target->Resize(-5, 0);
  EXPECT_EQ(target->Width(), 1);
}

TEST_F(RenderTargetTest, ResizeKeepsTheColourTextureAndStaysDrawable) {
  auto target = RenderTarget::Create(32, 32);
  ASSERT_NE(target, nullptr);
  // Kept as a bare pointer to compare identity: sprites holding the colour texture must still see
  // the target after a resize.
  const Texture* colour = target->ColorTexture().get();
  target->Resize(90, 160);
  EXPECT_EQ(target->ColorTexture().get(), colour);
  EXPECT_EQ(colour->Width(), 90);
  EXPECT_EQ(colour->Height(), 160);
  target->Clear(Color::Black());
  auto batch = SpriteBatch::Create();
  // The box covers x 80-90 and y 150-160, the far corner of the new size and wholly outside the
  // old 32x32 area, so it shows up only if storage and drawing area both grew.
  DrawBox(*batch, 90, 160, 80, 150, 10, Color{0, 0, 1, 1});
  Image image = target->ReadPixels();
  EXPECT_EQ(image.width, 90);
  EXPECT_EQ(image.height, 160);
  EXPECT_TRUE(ColorNear(At(image, 85, 155), {0, 0, 255, 255}));
  EXPECT_TRUE(ColorNear(At(image, 5, 5), {0, 0, 0, 255}));
}

TEST_F(RenderTargetTest, CaptureIsTopRowFirstAndSavesAsPng) {
  auto batch = SpriteBatch::Create();
  Screen().Bind();
  DrawBox(*batch, GlTestContext::kWidth, GlTestContext::kHeight, 0, 0, 10, Color::Red());
  Image rgb = Screen().ReadPixels();
  EXPECT_EQ(rgb.channels, 3);
  ASSERT_EQ(rgb.pixels.size(), size_t(180 * 320 * 3));
  // The red box sits at the bottom-left of GL's framebuffer: the last rows of the image.
  EXPECT_TRUE(ColorNear(rgb.Pixel(2, 317), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(rgb.Pixel(2, 2), {0, 0, 0, 255}));

  std::string path = (TempDir() / "shot.png").string();
  ASSERT_TRUE(rgb.SavePng(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 180);
  EXPECT_EQ(rgba->h, 320);
  // Rows are stepped by pitch, which may exceed width * 4. This is x 2 in row 317, the same pixel
  // checked in memory above.
  const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 317 * rgba->pitch + 2 * 4;
  EXPECT_TRUE(ColorNear({p[0], p[1], p[2], p[3]}, {255, 0, 0, 255}));
  SDL_FreeSurface(rgba);
}

TEST_F(RenderTargetTest, SavePngReportsFailure) {
  Image image;
  EXPECT_FALSE(image.SavePng((TempDir() / "empty.png").string()));
  image.width = 1;
  image.height = 1;
  image.channels = 3;
  // A complete 1x1 RGB image, so the missing folder is the only reason left for the save to fail.
  image.pixels = {1, 2, 3};
  EXPECT_FALSE(image.SavePng((TempDir() / "no-such-dir" / "x.png").string()));
}

}  // namespace
}  // namespace engine
