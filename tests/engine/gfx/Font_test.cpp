// Layout needs font metrics only, no GL context: these run with the logic tests.
#include "engine/gfx/Font.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// One font serves the whole suite, so what it remembers carries over from test to test. Missing
// glyphs are logged once per code point, so a test that measures or lays out U+10FFFD before
// MissingGlyphFallsBackAndLogsOncePerCodePoint would use up the line that test counts.
class FontLayoutTest : public ::testing::Test {
 protected:
  // The suite owns the released pointer until TearDownTestSuite deletes it.
  static void SetUpTestSuite() { font = Font::Create().release(); }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  static Font* font;
};
Font* FontLayoutTest::font = nullptr;

TEST_F(FontLayoutTest, FindsALatinAndAChineseFace) {
  EXPECT_EQ(font->FaceCount(), 2);
  EXPECT_TRUE(font->Provides(U'A'));
  EXPECT_TRUE(font->Provides(U'中'));
  EXPECT_FALSE(font->Provides(0x10FFFD));
}

TEST_F(FontLayoutTest, LinesBreakAtNewlineAndAlignEachLineInTheRect) {
  const Rect rect{100, 50, 200, 300};
  const float size = 20;
  // Expected positions are built from the font's own measurements, so the test holds for whatever
  // faces are found.
  const float lineHeight = font->LineHeight(size);
  const float wideWidth = font->Measure("WWW", size).x;
  const float narrowWidth = font->Measure("i", size).x;
  ASSERT_GT(lineHeight, size);
  ASSERT_GT(wideWidth, narrowWidth);

  struct Case {
    TextAlign align;
    float firstLineX, secondLineX;
  };
  // The rect spans x 100 to 300. A left line starts at 100, a centred one has half of the unused
  // width before it, and a right one ends at 300. Each line is placed by its own width.
  const Case cases[] = {
      {TextAlign::Left, 100, 100},
      {TextAlign::Center, 100 + (200 - wideWidth) / 2, 100 + (200 - narrowWidth) / 2},
      {TextAlign::Right, 300 - wideWidth, 300 - narrowWidth},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.size = size;
    style.align = c.align;
    const auto& glyphs = font->Layout("WWW\r\ni", rect, style);
    ASSERT_EQ(glyphs.size(), 4u);  // '\r' and '\n' place nothing
    EXPECT_NEAR(glyphs[0].origin.x, c.firstLineX, 0.01f);
    EXPECT_NEAR(glyphs[3].origin.x, c.secondLineX, 0.01f);
    EXPECT_EQ(glyphs[3].line, 1);
    // Glyph 3 is the i on the second line. y grows upwards, so its origin is lower by one line
    // height.
    EXPECT_NEAR(glyphs[0].origin.y - glyphs[3].origin.y, lineHeight, 0.01f);
    EXPECT_GT(glyphs[1].origin.x, glyphs[0].origin.x);
  }
}

TEST_F(FontLayoutTest, VerticalAlignmentPlacesTheTextBlock) {
  const Rect rect{0, 100, 400, 200};
  TextStyle style;
  style.size = 24;
  const float block = 2 * font->LineHeight(style.size);
  // First baseline sits one ascent under the block's top; ascent is what top alignment shows.
  style.verticalAlign = TextVerticalAlign::Top;
  const float ascent = 300 - font->Layout("a\nb", rect, style)[0].origin.y;
  ASSERT_GT(ascent, 0);
  ASSERT_LT(ascent, font->LineHeight(style.size));
  struct Case {
    TextVerticalAlign align;
    float blockTop;
  };
  // The rect spans y 100 to 300. A middle block has its top half a block above the centre at 200,
  // and a bottom block a whole block above 100. The ascent measured with top alignment then gives
  // the first baseline in all three cases.
  for (const Case& c : {Case{TextVerticalAlign::Top, 300}, Case{TextVerticalAlign::Middle, 200 + block / 2},
                        Case{TextVerticalAlign::Bottom, 100 + block}}) {
    style.verticalAlign = c.align;
    const auto& glyphs = font->Layout("a\nb", rect, style);
    EXPECT_NEAR(glyphs[0].origin.y, c.blockTop - ascent, 0.01f);
  }
}

TEST_F(FontLayoutTest, MeasureScalesWithSizeAndRasterDensity) {
  Vector2 small = font->Measure("Orbit 中文", 20);
  Vector2 large = font->Measure("Orbit 中文", 40);
  EXPECT_NEAR(large.x / small.x, 2.f, 0.1f);
  // Drawn at twice the pixel density, the layout size stays about the same.
  Vector2 dense = font->Measure("Orbit 中文", 20, 1, 2);
  EXPECT_NEAR(dense.x, small.x, small.x * 0.05f);
  Vector2 twoLines = font->Measure("Orbit\n中文", 20);
  EXPECT_NEAR(twoLines.y, 2 * font->LineHeight(20), 0.01f);
  // Neither half is as long as the whole text, so breaking it makes the block narrower as well as
  // two lines tall.
  EXPECT_LT(twoLines.x, small.x);
  EXPECT_EQ(font->Measure("", 20).x, 0.f);
}

TEST_F(FontLayoutTest, MissingGlyphFallsBackAndLogsOncePerCodePoint) {
  LogCapture log;
  float advance = font->Advance(0x10FFFD, 20);
  font->Measure("a\U0010FFFD\U0010FFFDb", 20);
  // By now the code point has been used four times, at sizes 20 and 33. One line in the log shows
  // that the record goes by code point and not by size.
  font->Measure("\U0010FFFD", 33);
  EXPECT_GT(advance, 0);  // the substitute glyph takes space, so the gap is visible
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("U+10FFFD"));
}

TEST_F(FontLayoutTest, MalformedUtf8AndOddSizesDoNotBreakLayout) {
  TextStyle style;
  for (float size : {0.f, -3.f, 1e9f}) {
    style.size = size;
    // E4 B8 begins a three-byte character that is cut off. Each of the two bytes gets a glyph of
    // its own, so with a and b there are 4, whatever the size.
    EXPECT_EQ(font->Layout("ab\xE4\xB8", Rect{0, 0, 10, 10}, style).size(), 4u) << size;
  }
}

TEST(FontMissing, NoUsableFaceLaysOutNothingAndLogsOneLine) {
  LogCapture log;
  // A path that cannot be opened still gives a font object, one without faces, so callers have no
  // null to handle.
  auto font = Font::FromFiles({FontFile{"/nonexistent/font.ttf", 0}});
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FaceCount(), 0);
  EXPECT_EQ(font->Advance(U'A', 20), 0.f);
  EXPECT_GT(font->LineHeight(20), 0.f);
  TextStyle style;
  // The three characters still come back as three entries although no face can draw them, and all
  // the calls here share one log line.
  EXPECT_EQ(font->Layout("abc", Rect{0, 0, 100, 100}, style).size(), 3u);
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

}  // namespace
}  // namespace engine
