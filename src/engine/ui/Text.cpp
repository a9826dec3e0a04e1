/*
 * Measures and draws a string through one cached wrapping. Line count, preferred height, bounds
 * and drawing all go through Wrapped, so equal width and scale give equal line breaks;
 * preferredWidth measures the raw text instead. Queries take width and scale from the
 * RectTransform and the root canvas, while drawing takes them from UiDrawArgs. The cache holds a
 * single result, so alternating between two widths or scales wraps again each time.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/gfx/Font.h"
#include "engine/ui/TextWrapper.h"
#include "engine/ui/UiFont.h"

namespace engine {
namespace {

TextStyle StyleOf(TextAnchor a) {
  TextStyle s;
  // Relies on TextAnchor listing rows top to bottom with left, centre, right in each: LowerCenter
  // is 7, so 7 % 3 = 1 is Center and 7 / 3 = 2 is Bottom. Reordering the enum breaks this.
  int i = static_cast<int>(a);
  static constexpr TextAlign kAlign[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  static constexpr TextVerticalAlign kVertical[3] = {TextVerticalAlign::Top, TextVerticalAlign::Middle,
                                                     TextVerticalAlign::Bottom};
  s.align = kAlign[i % 3];
  s.verticalAlign = kVertical[i / 3];
  return s;
}

}  // namespace

float Text::WrapWidth() const {
  if (horizontalOverflow == HorizontalWrapMode::Overflow) return 0;
  RectTransform* rt = rectTransform();
  return rt ? rt->rect().width : 0.f;
}

// The text is a public field that can change without notice, so it is compared by value. The
// returned reference is to cacheWrapped_, whose contents are replaced by the next call that wraps
// again.
const std::string& Text::Wrapped(float width, float ppu) const {
  if (!cacheValid_ || width != cacheWidth_ || ppu != cachePpu_ || fontSize != cacheSize_ || text != cacheSource_) {
    cacheSource_ = text;
    cacheWidth_ = width;
    cachePpu_ = ppu;
    cacheSize_ = fontSize;
    cacheLines_ = TextWrapper::Wrap(UiFont::Get(), text, width, float(fontSize), ppu, cacheWrapped_);
    cacheValid_ = true;
  }
  return cacheWrapped_;
}

const std::string& Text::wrappedText() const { return Wrapped(WrapWidth(), pixelsPerUnit()); }

int Text::lineCount() const {
  Wrapped(WrapWidth(), pixelsPerUnit());
  return cacheLines_;
}

float Text::preferredWidth() const {
  if (text.empty()) return 0;
  return UiFont::Get().Measure(text, float(fontSize), lineSpacing, pixelsPerUnit()).x;
}

float Text::preferredHeight() const {
  float ppu = pixelsPerUnit();
  // Has to come before cacheLines_ is read, as it brings the count up to date.
  Wrapped(WrapWidth(), ppu);
  return float(cacheLines_) * UiFont::Get().LineHeight(float(fontSize), lineSpacing, ppu);
}

float Text::CharacterAdvance(char32_t codePoint) const {
  return UiFont::Get().Advance(codePoint, float(fontSize), pixelsPerUnit());
}

TextStyle Text::Style(const UiDrawArgs& args) const {
  TextStyle style = StyleOf(alignment);
  style.color = DrawColor(args.alpha);
  style.size = float(fontSize);
  style.lineSpacing = lineSpacing;
  style.pixelsPerUnit = args.pixelsPerUnit;
  return style;
}

// Texts share the font's address as their key, so neighbouring ones can be drawn in one run.
const void* Text::BatchKey() const { return &UiFont::Get(); }

Rect Text::DrawBounds(const UiDrawArgs& args) {
  const Rect& r = args.frame.rect;
  if (text.empty()) return {r.x, r.y, 0, 0};
  float width = horizontalOverflow == HorizontalWrapMode::Overflow ? 0.f : r.width;
  const auto& placed = UiFont::Get().Layout(Wrapped(width, args.pixelsPerUnit), r, Style(args));
  if (placed.empty()) return {r.x, r.y, 0, 0};
  // Pen positions on the baselines, widened by a glyph size each way for ink and descenders.
  float size = float(fontSize);
  float x0 = placed[0].origin.x, x1 = x0, y0 = placed[0].origin.y, y1 = y0;
  for (const auto& g : placed) {
    x0 = std::min(x0, g.origin.x); x1 = std::max(x1, g.origin.x);
    y0 = std::min(y0, g.origin.y); y1 = std::max(y1, g.origin.y);
  }
  const float pad = std::max(0.f, outlineWidth);
  // The margin is larger on the right because a glyph extends from its pen position: at size 20
  // without outline, a single glyph at 0 gets x from -10 to 30 and y from -10 to 20.
  UiFrame ink{{x0 - size * 0.5f - pad, y0 - size * 0.5f - pad, x1 - x0 + size * 2 + 2 * pad,
               y1 - y0 + size * 1.5f + 2 * pad},
              args.frame.toScreen};
  UiDrawArgs inkArgs{args.batch, ink, args.alpha, args.pixelsPerUnit};
  // The ink box replaces the rect but keeps toScreen, so the base method also bounds turned or
  // scaled text.
  return Graphic::DrawBounds(inkArgs);
}

void Text::DrawGraphic(const UiDrawArgs& args) {
  if (text.empty()) return;
  TextStyle style = Style(args);
  // The negated test also skips a NaN alpha.
  if (!(style.color.a > 0)) return;
  const Rect& r = args.frame.rect;
  float width = horizontalOverflow == HorizontalWrapMode::Overflow ? 0.f : r.width;
  const std::string& lines = Wrapped(width, args.pixelsPerUnit);
  if (outlineWidth > 0 && outlineColor.a > 0) {
    // Eight offset copies under the text make an outline of even width.
    TextStyle outline = style;
    outline.color = outlineColor;
    // The outline fades with the text: 0.8 under text at 0.5 is drawn at 0.4.
    outline.color.a *= style.color.a;
    // Makes the diagonal offsets about as long as the straight ones, since 0.7071 squared twice is
    // about 1.
    constexpr float kDiagonal = 0.7071f;
    const Vector2 offsets[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal},
                               {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    for (Vector2 o : offsets) {
      // Shifted in local units before toScreen applies, so the outline scales and turns with the
      // text.
      Rect shifted{r.x + o.x * outlineWidth, r.y + o.y * outlineWidth, r.width, r.height};
      UiFont::Get().Draw(args.batch, lines, shifted, outline, args.frame.toScreen);
    }
  }
  // Drawn last so that the text covers the outline copies.
  UiFont::Get().Draw(args.batch, lines, r, style, args.frame.toScreen);
}

}  // namespace engine
