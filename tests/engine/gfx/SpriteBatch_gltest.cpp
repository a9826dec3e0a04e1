/*
 * Draws quads, sprites and text through a SpriteBatch, then judges the result by pixels read back
 * from the screen and by the counters in RenderStats. Quads gather between Begin and End, and the
 * draw call counts show when the batch has to split them. Pixel positions have their origin at the
 * bottom-left, and one unit is one pixel under PixelProjection. The last test counts heap
 * allocations instead of pixels.
 */
#include "engine/gfx/SpriteBatch.h"

#include <vector>

#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Font.h"
#include "support/AllocationCounter.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

// Makes a 4x4 texture of one colour, so any UV samples the same value. The alpha is given
// straight, not premultiplied.
std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> pixels(4 * 4 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r; pixels[i + 1] = g; pixels[i + 2] = b; pixels[i + 3] = a;
  }
  return Texture::FromPixels(pixels.data(), 4, 4, "solid");
}

// Axis-aligned quad in pixels.
std::array<Vector2, 4> Box(float x, float y, float w, float h) {
  return {Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}};
}

class SpriteBatchTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // batch would be created with no working context.
    if (HasFatalFailure()) return;
    batch = SpriteBatch::Create();
    ASSERT_NE(batch, nullptr);
    Screen().Bind();
    // Comes last in the setup so each test counts its own draw calls from zero.
    RenderStats::Reset();
  }
  std::unique_ptr<SpriteBatch> batch;
};

TEST_F(SpriteBatchTest, LaterQuadsDrawOverEarlierOnesAcrossTextures) {
  auto red = Solid(255, 0, 0), blue = Solid(0, 0, 255);
  batch->Begin(PixelProjection());
  batch->DrawQuad(red.get(), Box(10, 10, 60, 60), {0, 0}, {1, 1}, Color::White());
  batch->DrawQuad(blue.get(), Box(40, 40, 60, 60), {0, 0}, {1, 1}, Color::White());
  // Red is used a second time on purpose: merging it with the first red quad would put it under
  // the blue one, and the pixel at 90,90 would turn blue.
  batch->DrawQuad(red.get(), Box(80, 80, 40, 40), {0, 0}, {1, 1}, Color::White());
  batch->End();
  Image frame = Screen().ReadPixels();
  EXPECT_TRUE(ColorNear(At(frame, 20, 20), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 50, 50), {0, 0, 255, 255}));   // blue over the first red
  EXPECT_TRUE(ColorNear(At(frame, 90, 90), {255, 0, 0, 255}));   // last red over blue
  EXPECT_TRUE(ColorNear(At(frame, 150, 150), {0, 0, 0, 255}));
}

TEST_F(SpriteBatchTest, TintAlphaBlendsOverWhatIsBelow) {
  auto white = Solid(255, 255, 255);
  auto halfRed = Solid(255, 0, 0, 128);  // texture alpha, premultiplied on upload
  batch->Begin(PixelProjection());
  batch->DrawQuad(white.get(), Box(0, 0, 180, 320), {0, 0}, {1, 1}, Color::White());
  // Half red over white keeps red at 255 and leaves 255 * 0.5 = 127.5 of green and blue, hence the
  // 128 expected at 30,30.
  batch->DrawQuad(white.get(), Box(10, 10, 40, 40), {0, 0}, {1, 1}, Color{1, 0, 0, 0.5f});
  // The same blend with the alpha coming from the texture: 128 / 255 is about 0.502, leaving 255 *
  // 0.498 = 127 of green and blue.
  batch->DrawQuad(halfRed.get(), Box(60, 10, 40, 40), {0, 0}, {1, 1}, Color::White());
  // Here both alphas apply: 0.502 * 0.5 is about 0.251, so 255 * 0.749 = 191 of the white remains.
  batch->DrawQuad(halfRed.get(), Box(110, 10, 40, 40), {0, 0}, {1, 1}, Color{1, 1, 1, 0.5f});
  batch->DrawQuad(nullptr, Box(10, 100, 40, 40), {0, 0}, {1, 1}, Color{0, 1, 0, 1});
  batch->End();
  Image frame = Screen().ReadPixels();
  EXPECT_TRUE(ColorNear(At(frame, 30, 30), {255, 128, 128, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 80, 30), {255, 127, 127, 255}));
  // Texture alpha and tint alpha multiply: 0.25 coverage.
  EXPECT_TRUE(ColorNear(At(frame, 130, 30), {255, 191, 191, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 30, 120), {0, 255, 0, 255}));  // null texture: solid colour
}

TEST_F(SpriteBatchTest, OneTextureIsOneDrawCallAndTextureChangesSplitInOrder) {
  auto a = Solid(255, 0, 0), b = Solid(0, 255, 0);
  batch->Begin(PixelProjection());
  // The positions differ from quad to quad but the texture doesn't, so position alone must not
  // break the batch into more draws.
  for (int i = 0; i < 300; ++i)
    batch->DrawQuad(a.get(), Box(float(i % 170), float(i % 310), 10, 10), {0, 0}, {1, 1}, Color::White());
  batch->End();
  EXPECT_EQ(RenderStats::Current().drawCalls, 1);
  EXPECT_EQ(RenderStats::Current().quads, 300);

  // Starts the counters again so that the 4 expected below covers the second batch alone.
  RenderStats::Reset();
  batch->Begin(PixelProjection());
  for (int i = 0; i < 4; ++i)  // a, b, a, b: never merged, that would change the order
    batch->DrawQuad(i % 2 ? b.get() : a.get(), Box(0, 0, 10, 10), {0, 0}, {1, 1}, Color::White());
  batch->End();
  EXPECT_EQ(RenderStats::Current().drawCalls, 4);
}

TEST_F(SpriteBatchTest, RunsLongerThanOneIndexBufferAreSplitAndStillDrawn) {
  auto red = Solid(255, 0, 0), green = Solid(0, 255, 0);
  batch->Begin(PixelProjection());
  // Fill one draw's worth off to the side, then quads past the 16-bit index limit.
  for (int i = 0; i < SpriteBatch::kMaxQuadsPerDraw; ++i)
    batch->DrawQuad(red.get(), Box(0, 0, 4, 4), {0, 0}, {1, 1}, Color::White());
  // Same texture as the full run before it, so only the size limit can split it off. The three
  // draws are the full red run, this one red quad, and the green quad with its new texture.
  batch->DrawQuad(red.get(), Box(100, 100, 20, 20), {0, 0}, {1, 1}, Color::White());
  batch->DrawQuad(green.get(), Box(100, 200, 20, 20), {0, 0}, {1, 1}, Color::White());
  batch->End();
  EXPECT_EQ(RenderStats::Current().drawCalls, 3);
  Image frame = Screen().ReadPixels();
  // These three pixels prove that each of the draws reached the screen: the red quad after the
  // split, the green one, and the full run in the corner.
  EXPECT_TRUE(ColorNear(At(frame, 110, 110), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 110, 210), {0, 255, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 2, 2), {255, 0, 0, 255}));
}

TEST_F(SpriteBatchTest, SpriteSitsOnItsPivotAndFlipsAboutIt) {
  // Left half red, right half blue, 2x1 pixels: flipping x swaps the halves.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
  auto texture = Texture::FromPixels(pixels, 2, 1, "halves", Texture::Filter::Nearest);
  // At 1/40 pixel per unit, each texture pixel is 40 units wide, so 2x1 becomes 80x40. The pivot
  // 0,0 puts the bottom-left corner on the translated point. Nearest filtering keeps the two
  // halves from blending.
  Sprite sprite = Sprite::FromTexture(texture, {0, 0}, 1.f / 40.f);  // 80x40 px quad
  batch->Begin(PixelProjection());
  batch->Draw(sprite, Matrix4::Translate({50, 20, 0}));
  // The flags are flip x and flip y. Only x is mirrored, so the quad moves from x 50..130 to x
  // -30..50 and its left part falls off the screen.
  batch->Draw(sprite, Matrix4::Translate({50, 200, 0}), Color::White(), true, false);
  batch->End();
  Image frame = Screen().ReadPixels();
  EXPECT_TRUE(ColorNear(At(frame, 60, 40), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 120, 40), {0, 0, 255, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 45, 40), {0, 0, 0, 255}));  // nothing left of the pivot
  // Flipped about the pivot at x=50: now spans 50-80..50, blue on the left.
  EXPECT_TRUE(ColorNear(At(frame, 0, 220), {0, 0, 255, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 40, 220), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 60, 220), {0, 0, 0, 255}));
}

TEST_F(SpriteBatchTest, ViewProjectionChangeFlushesWhatCameBefore) {
  auto red = Solid(255, 0, 0);
  batch->Begin(PixelProjection());
  batch->DrawQuad(red.get(), Box(0, 0, 20, 20), {0, 0}, {1, 1}, Color::White());
  // A second camera shifted 100 px: the first quad must keep the first projection.
  batch->Begin(PixelProjection() * Matrix4::Translate({100, 0, 0}));
  batch->DrawQuad(red.get(), Box(0, 0, 20, 20), {0, 0}, {1, 1}, Color::White());
  batch->End();
  Image frame = Screen().ReadPixels();
  EXPECT_TRUE(ColorNear(At(frame, 10, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 110, 10), {255, 0, 0, 255}));
  // Between the two quads, so neither one was stretched or drawn in a third place.
  EXPECT_TRUE(ColorNear(At(frame, 60, 10), {0, 0, 0, 255}));
}

TEST_F(SpriteBatchTest, WarmedUpFrameOfSpritesAndSeenTextAllocatesNothing) {
  auto a = Solid(255, 0, 0), b = Solid(0, 255, 0);
  Sprite sa = Sprite::FromTexture(a, {0.5f, 0.5f}, 1), sb = Sprite::FromTexture(b, {0.5f, 0.5f}, 1);
  auto font = Font::Create();
  TextStyle style;
  style.size = 20;
  style.align = TextAlign::Center;
  // One frame's worth of gathering, without End, so that the same work can be run first to warm up
  // and then to be measured.
  auto frame = [&] {
    batch->Begin(PixelProjection());
    // Two sprites of one texture are followed by one of the other in each group of three, and
    // flips and rotations vary, so the measured path includes texture changes as well as plain
    // appends.
    for (int i = 0; i < 600; ++i)
      batch->Draw(i % 3 ? sa : sb, Matrix4::TRS({float(i % 180), float(i % 320), 0}, {0, 0, float(i)}, {1, 1, 1}),
                  Color{1, 1, 1, 0.5f}, i % 2 == 0);
    font->Draw(*batch, "Score 12 \xE5\x88\x86\n\xE6\x9C\x80\xE9\xAB\x98 34", Rect{0, 0, 180, 320}, style);
  };
  // The first run may allocate: buffers grow to fit 600 sprites and the text is seen for the first
  // time. The measured run repeats exactly the same input, so it needs no more room than this one.
  frame();
  batch->End();
  // Only our collection is counted: the driver may allocate inside the GL calls of End(),
  // so let it go idle first.
  Screen().ReadPixel(0, 0);
  size_t allocations = 0;
  {
    testsupport::AllocationScope scope;
    frame();
    // Read while the scope is still open and before End, so neither the draw calls nor the test's
    // own check can add to the count.
    allocations = scope.Count();
  }
  batch->End();
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace engine
