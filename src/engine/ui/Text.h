#pragma once
// UI text in the shared font (Latin and Chinese). Sizes are canvas units; glyphs are
// rasterised at the canvas scale, and measured at that scale too, so the sizes game code
// reads are the ones drawn. Measuring needs no GL context. Lines that do not fit the rect
// vertically still draw (they overflow).
#include <string>
#include <vector>

#include "engine/gfx/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;  // UTF-8
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  // Wrap breaks lines at the rect's width; Overflow only at '\n'.
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  // An outline round every glyph, outlineWidth canvas units wide, so the text reads over
  // any picture; none while the width is 0. Its alpha follows the text's.
  Color outlineColor = Color(0, 0, 0, 0.8f);
  float outlineWidth = 0;
  // When set and as long as text in code points, lines break and align as this text's
  // would, and each character of text is drawn where this one's character of the same
  // place is: a text typed out behind padding keeps the place it has when complete.
  std::string layoutText;

  // Width of the longest unwrapped line, and height of the lines as wrapped in the rect.
  float preferredWidth() const;
  float preferredHeight() const;
  int lineCount() const;
  // The text with a '\n' at every line break it is drawn with.
  const std::string& wrappedText() const;
  // Horizontal advance of one character at this text's size, for fitting text by hand.
  float CharacterAdvance(char32_t codePoint) const;

  void DrawGraphic(const UiDrawArgs& args) override;
  const void* BatchKey() const override;
  // The laid-out glyphs' box, which overflowing text takes past the rect.
  Rect DrawBounds(const UiDrawArgs& args) override;

 private:
  float WrapWidth() const;
  TextStyle Style(const UiDrawArgs& args) const;
  const std::string& Wrapped(float width, float ppu) const;
  // The lines the glyphs are placed by: the wrapped layoutText while it is in use, else the
  // wrapped text. Wrapped must have run for this width.
  const std::string& PlacedBy() const { return cacheLayoutUsed_ ? cacheLayoutWrapped_ : cacheWrapped_; }
  const std::vector<PlacedGlyph>& Place(const std::string& lines, const Rect& rect, const TextStyle& style) const;

  // Re-wrapped only when the text, size or width changes.
  mutable std::string cacheSource_;
  mutable std::string cacheWrapped_;
  mutable std::string cacheLayoutSource_;
  mutable std::string cacheLayoutWrapped_;
  mutable bool cacheLayoutUsed_ = false;
  mutable float cacheWidth_ = -1;
  mutable float cachePpu_ = -1;
  mutable int cacheSize_ = -1;
  mutable int cacheLines_ = 0;
  mutable bool cacheValid_ = false;
};

}  // namespace engine
