// Text layout runs on font metrics alone: no GL context here.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Harness.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/UiFont.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Lays out text on a canvas and compares it with widths measured from the same font, so
// expectations follow the font's metrics instead of fixed numbers.
class TextTest : public ::testing::Test {
 protected:
  Text* MakeText(const std::string& s, float width, int size = 30) {
    auto* t = MakeRect(e, canvas->gameObject(), "text", {.size = {width, 200}})->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    return t;
  }
  float Width(std::string_view s, int size = 30) { return UiFont::Get().Measure(s, float(size)).x; }

  Harness h;  // 720x1280: one pixel per canvas unit
  Engine& e = h.engine();
  Canvas* canvas = MakeCanvas(e);
};

// Padding at a line's end takes no room; a text laid out as another of its length takes
// that one's line breaks, the characters the wrap dropped (spaces at a break) going with it.
TEST_F(TextTest, TrailingPaddingTakesNoRoomAndALayoutTextLendsItsLines) {
  EXPECT_FLOAT_EQ(Width("ab    "), Width("ab"));
  EXPECT_FLOAT_EQ(Width("ab  \ncd"), Width("ab"));
  EXPECT_FLOAT_EQ(MakeText("ab    ", 500)->preferredWidth(), Width("ab"));

  struct Case {
    const char* name;
    std::string text, layout;
    std::string wrapped;
  };
  // The extra unit is slack, so that rounding can't push a word off a line it just fits.
  const float line = Width("word") + 1;
  // In the first case both strings have nine characters. The layout breaks after four and drops
  // the fifth, a space, so the text becomes its first four characters, a newline and its last
  // four. When the lengths differ, the text wraps by its own words.
  const Case cases[] = {
      {"the cursor on the first line", "wo_      ", "word word", "wo_ \n    "},
      {"typed past the break", "word w_  ", "word word", "word\nw_  "},
      {"a layout of another length is not used", "wo_ ", "word word", "wo_ "},
      {"nor an empty one", "word word", "", "word\nword"},
  };
  for (const Case& c : cases) {
    Text* t = MakeText(c.text, line);
    t->layoutText = c.layout;
    EXPECT_EQ(t->wrappedText(), c.wrapped) << c.name;
  }
}

TEST_F(TextTest, WrapsAtSpacesBetweenChineseCharactersAndInsideTooLongWords) {
  const float word = Width("word");
  const float han = Width("\xE4\xB8\xAD");  // 中
  // A zero measurement would turn the widths below into zero or nearly so, and zero width switches
  // wrapping at spaces off.
  ASSERT_GT(word, 0);
  ASSERT_GT(han, 0);
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::string wrapped;
  };
  // Widths are built from measured pieces to force one break. At 2.5 Chinese characters, two fit
  // and the third moves down. With room for three and "wo", the word can't split from the
  // character before it, so the break falls one character earlier and that character moves down
  // too.
  const Case cases[] = {
      {"fits on one line", "word word", Width("word word") + 1, "word word"},
      {"breaks at the space, which goes", "word word word", Width("word word") + 1, "word word\nword"},
      {"spaces hang at the edge", "word   word", Width("word") + 1, "word\nword"},
      {"newline kept", "a\nb", 500, "a\nb"},
      {"between any two Chinese characters", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", han * 2.5f,
       "\xE4\xB8\xAD\xE4\xB8\xAD\n\xE4\xB8\xAD\xE4\xB8\xAD"},
      {"a word glued to Chinese breaks between the Chinese characters before it",
       "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xADword", han * 3 + Width("wo"),
       "\xE4\xB8\xAD\xE4\xB8\xAD\n\xE4\xB8\xADword"},
      {"Latin word after Chinese breaks at the space", "\xE4\xB8\xAD word", han + Width(" wo"),
       "\xE4\xB8\xAD\nword"},
      {"a word wider than the line breaks inside", "wordword", word + 1, "word\nword"},
      {"zero width wraps only at newlines", "word word", 0, "word word"},
  };
  for (const Case& c : cases) {
    Text* t = MakeText(c.text, c.width);
    EXPECT_EQ(t->wrappedText(), c.wrapped) << c.name;
    // One line more than there are newlines in the expected text.
    int lines = 1 + int(std::count(c.wrapped.begin(), c.wrapped.end(), '\n'));
    EXPECT_EQ(t->lineCount(), lines) << c.name;
    e.Destroy(t->gameObject());
  }
}

TEST_F(TextTest, PreferredSizeIsTheUnwrappedWidthAndTheWrappedHeight) {
  Font& font = UiFont::Get();
  const float line = font.LineHeight(30);
  Text* t = MakeText("word word word", Width("word word") + 1);
  // The rectangle holds only two words, yet the preferred width is that of all three on one line.
  EXPECT_NEAR(t->preferredWidth(), Width("word word word"), 0.01f);
  // Wraps to "word word" and "word", hence two line heights.
  EXPECT_NEAR(t->preferredHeight(), 2 * line, 0.01f);
  t->lineSpacing = 1.5f;
  EXPECT_NEAR(t->preferredHeight(), 2 * font.LineHeight(30, 1.5f), 0.01f);
  t->lineSpacing = 1;
  // Overflow ignores the rectangle's width, so the same text needs a single line.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_NEAR(t->preferredHeight(), line, 0.01f);
  t->text.clear();
  EXPECT_EQ(t->preferredWidth(), 0);
  // Empty text has no height at all, not that of one blank line.
  EXPECT_EQ(t->preferredHeight(), 0);
}

TEST_F(TextTest, ChangingTextSizeOrWidthRewraps) {
  Text* t = MakeText("word word", Width("word word") + 1);
  EXPECT_EQ(t->lineCount(), 1);
  // No frame is stepped between these edits, so lineCount has to notice changed fields by itself
  // when asked.
  t->text = "word word word";
  EXPECT_EQ(t->lineCount(), 2);
  t->fontSize = 15;  // half the size: everything fits again
  EXPECT_EQ(t->lineCount(), 1);
  t->fontSize = 30;
  t->rectTransform()->sizeDelta.x = Width("word") + 1;
  // Each line now has room for one word, so three words take three lines.
  EXPECT_EQ(t->lineCount(), 3);
}

TEST_F(TextTest, CharacterAdvanceMatchesTheFontAtTheTextSizeAndCanvasScale) {
  Text* t = MakeText("", 100, 40);
  EXPECT_NEAR(t->CharacterAdvance(U'W'), UiFont::Get().Advance(U'W', 40), 0.01f);
  EXPECT_GT(t->CharacterAdvance(U'W'), t->CharacterAdvance(U'i'));
  EXPECT_GT(t->CharacterAdvance(U'\x4E2D'), 0);
  Screen::SetSize(1440, 2560);  // two pixels a unit: hinted at twice the size, still in units
  EXPECT_NEAR(t->CharacterAdvance(U'W'), UiFont::Get().Advance(U'W', 40, 2), 0.01f);
  // Hinting at the larger size may shift the advance slightly. A result left in pixels would be
  // about double and fail this check.
  EXPECT_NEAR(t->CharacterAdvance(U'W'), UiFont::Get().Advance(U'W', 40), 1.0f);
}

}  // namespace
}  // namespace engine
