/*
 * Draws text and atlas slots through a sprite batch, reads the screen back and judges text mostly
 * by its ink, the count and bounding box of bright pixels, so that no test depends on exact glyph
 * shapes. The text tests go through Draw, which clears, draws and measures in one call. The atlas
 * tests put plain white blocks straight into a GlyphAtlas to see when it opens a page, how large
 * that page is and what it refuses.
 */
#include "engine/gfx/Font.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/gfx/GlyphAtlas.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"

namespace engine {
namespace {

// Bounding box of lit pixels, counted from the bottom-left.
struct Ink {
  // The minima start above and the maxima below any screen coordinate, so the first lit pixel sets
  // all four. Without ink, count is 0 and the box stays inverted.
  int count = 0, minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};

// Looks at the red channel only, so red text counts as well as white, and the threshold leaves out
// faint edge pixels.
Ink InkOf(const Image& frame) {
  Ink ink;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (GlTest::At(frame, x, y)[0] > 64) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x); ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y); ink.maxY = std::max(ink.maxY, y);
      }
  return ink;
}

class FontDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    batch = SpriteBatch::Create();
    font = Font::Create();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(font->FaceCount(), 2);
  }
  // Clears first, so the ink belongs to this text alone. With the pixel projection one unit is one
  // pixel, and ink can be compared with the rect directly.
  Ink Draw(std::string_view text, const Rect& rect, const TextStyle& style) {
    Screen().Clear(Color::Black());
    batch->Begin(PixelProjection());
    font->Draw(*batch, text, rect, style);
    batch->End();
    return InkOf(Screen().ReadPixels());
  }
  std::unique_ptr<SpriteBatch> batch;
  std::unique_ptr<Font> font;
};

TEST_F(FontDrawTest, LatinAndChineseTextInkStaysInsideItsRect) {
  const Rect rect{20, 180, 140, 80};
  TextStyle style;
  style.size = 28;
  for (const char* text : {"Orbit", "\xE8\xBD\xA8\xE9\x81\x93\xE8\xB7\xB3"}) {  // "轨道跳"
    LogCapture log;
    Ink ink = Draw(text, rect, style);
    EXPECT_EQ(log.Count(), 0) << text << ": every glyph is covered\n" << log.Text();
    EXPECT_GT(ink.count, 150) << text;
    // The rect covers x from 20 to 20 + 140 = 160 and y from 180 to 180 + 80 = 260.
    EXPECT_GE(ink.minX, 20) << text;
    EXPECT_LE(ink.maxX, 160) << text;
    EXPECT_GE(ink.minY, 180) << text;
    EXPECT_LE(ink.maxY, 260) << text;
  }
}

TEST_F(FontDrawTest, ChineseDrawsRealGlyphsNotTheMissingGlyphBox) {
  TextStyle style;
  style.size = 40;
  const Rect rect{0, 100, 180, 100};
  Ink zhong = Draw("\xE4\xB8\xAD", rect, style);       // 中
  Ink wen = Draw("\xE6\x96\x87", rect, style);         // 文
  Ink missing = Draw("\xF4\x8F\xBF\xBD", rect, style);  // U+10FFFD, no face has it
  EXPECT_GT(zhong.count, 50);
  EXPECT_GT(wen.count, 50);
  // If both characters fell back to the same box, their counts would be equal. Comparing with a
  // code point that no face has rules out the box for the first one too.
  EXPECT_NE(zhong.count, wen.count);
  EXPECT_NE(zhong.count, missing.count);
}

TEST_F(FontDrawTest, AlignmentMovesTheInkInTheRect) {
  const Rect rect{10, 10, 160, 300};
  struct Case {
    const char* label;
    TextAlign align;
    TextVerticalAlign vertical;
  };
  const Case cases[] = {
      {"left top", TextAlign::Left, TextVerticalAlign::Top},
      {"center middle", TextAlign::Center, TextVerticalAlign::Middle},
      {"right bottom", TextAlign::Right, TextVerticalAlign::Bottom},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.size = 32;
    style.align = c.align;
    style.verticalAlign = c.vertical;
    // H has straight stems at both sides and no descender, so its ink ends close to the edges of
    // its advance and to the baseline.
    Ink ink = Draw("HH", rect, style);
    ASSERT_GT(ink.count, 0) << c.label;
    // The rect spans x 10 to 170 with its centre at 90, and y 10 to 310 with its centre at 160.
    // The tolerances leave room for the blank margin around a glyph.
    if (c.align == TextAlign::Left) EXPECT_NEAR(ink.minX, 10, 5) << c.label;
    if (c.align == TextAlign::Center) EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 90, 3) << c.label;
    if (c.align == TextAlign::Right) EXPECT_NEAR(ink.maxX, 170, 5) << c.label;
    // Capitals: ink runs from the baseline to cap height, inside one line box.
    if (c.vertical == TextVerticalAlign::Top) EXPECT_NEAR(ink.maxY, 310 - 10, 8) << c.label;
    if (c.vertical == TextVerticalAlign::Middle) EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 160, 8) << c.label;
    // The baseline lies above the bottom of the line box by the font's descent, taken here as
    // about 8 pixels at size 32.
    if (c.vertical == TextVerticalAlign::Bottom) EXPECT_NEAR(ink.minY, 10 + 8, 6) << c.label;
  }
}

TEST_F(FontDrawTest, GlyphsSeenBeforeAreReusedAndAllShareOneDrawCall) {
  TextStyle style;
  style.size = 24;
  style.color = Color{1, 0, 0, 1};
  // The first draw fills the atlas. The statistics are reset after it, so the numbers below
  // describe only the repeated draw, whose page count must not grow.
  Draw("Leap \xE8\xB7\xB3", Rect{0, 0, 180, 320}, style);
  int pages = font->AtlasPageCount();
  RenderStats::Reset();
  Ink again = Draw("Leap \xE8\xB7\xB3", Rect{0, 0, 180, 320}, style);
  EXPECT_EQ(font->AtlasPageCount(), pages);
  EXPECT_EQ(pages, 1);
  // Latin and Chinese glyphs live in the same atlas page: one texture, one draw.
  EXPECT_EQ(RenderStats::Current().drawCalls, 1);
  EXPECT_EQ(RenderStats::Current().quads, 5);  // the space has no ink
  EXPECT_GT(again.count, 0);
  // Colour reaches the ink: red only.
  Image frame = Screen().ReadPixels();
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) ASSERT_LT(At(frame, x, y)[1], 8) << x << "," << y;
}

TEST_F(FontDrawTest, AtlasPagesStartSmallAndDoubleUpToTheLargest) {
  // The largest page side is 64 and the first is 16. A page of 16 holds one 12-pixel glyph but not
  // two side by side or stacked, since 12 + 12 = 24.
  GlyphAtlas atlas(64, 16);
  std::vector<uint8_t> white(12 * 12 * 4, 255);
  GlyphAtlas::Slot slot;
  ASSERT_TRUE(atlas.Add(white.data(), 12, 12, slot));
  EXPECT_EQ(atlas.Bytes(), 16u * 16 * 4) << "one small glyph, one small page";
  ASSERT_TRUE(atlas.Add(white.data(), 12, 12, slot));  // no room left: the next page is twice as wide
  EXPECT_EQ(atlas.PageCount(), 2);
  EXPECT_EQ(atlas.Bytes(), (16u * 16 + 32 * 32) * 4);
  // 40 pixels do not fit the open page of 32. Doubling once more gives 64, which holds them.
  std::vector<uint8_t> big(40 * 40 * 4, 255);
  ASSERT_TRUE(atlas.Add(big.data(), 40, 40, slot)) << "a glyph larger than the next size gets a page it fits";
  EXPECT_EQ(atlas.Bytes(), (16u * 16 + 32 * 32 + 64 * 64) * 4);
  // One side over the limit is enough for a refusal: 70 exceeds 64, though the height of 10 would
  // fit.
  EXPECT_FALSE(atlas.Add(big.data(), 70, 10, slot)) << "never above the largest";
}

TEST_F(FontDrawTest, AtlasOpensPagesAsItFillsAndKeepsEarlierSlots) {
  GlyphAtlas atlas(32);
  std::vector<uint8_t> white(10 * 10 * 4, 255);
  GlyphAtlas::Slot first;
  ASSERT_TRUE(atlas.Add(white.data(), 10, 10, first));
  GlyphAtlas::Slot slot;
  // With the first one these are 13 glyphs of 100 pixels each. That is 1300 pixels, more than the
  // 32 * 32 = 1024 of the largest page, so a second page has to open.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(atlas.Add(white.data(), 10, 10, slot));
  EXPECT_GE(atlas.PageCount(), 2);
  EXPECT_NE(slot.texture, first.texture);
  EXPECT_FALSE(atlas.Add(white.data(), 40, 5, slot));
  // The first slot still reads white from its page, with transparent padding around it.
  Screen().Clear(Color::Black());
  batch->Begin(PixelProjection());
  // The first quad shows just the slot through its own texture coordinates; the second shows the
  // whole page, padding included.
  batch->DrawQuad(first.texture, {Vector2{0, 0}, Vector2{100, 0}, Vector2{100, 100}, Vector2{0, 100}},
                  first.uvMin, first.uvMax, Color::White());
  batch->DrawQuad(first.texture, {Vector2{100, 100}, Vector2{180, 100}, Vector2{180, 180}, Vector2{100, 180}},
                  {0, 0}, {1, 1}, Color::White());
  batch->End();
  Image frame = Screen().ReadPixels();
  // White at the centre of the first quad shows that pages opened later left this slot's pixels
  // and coordinates intact.
  EXPECT_TRUE(ColorNear(At(frame, 50, 50), {255, 255, 255, 255}));
  EXPECT_TRUE(ColorNear(At(frame, 101, 178), {0, 0, 0, 255}));  // the page's top-left padding
}

}  // namespace
}  // namespace engine
