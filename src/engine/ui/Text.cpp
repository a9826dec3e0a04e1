/*
 * Wraps, measures and draws a block of text, which may take its line breaks and glyph places from
 * a second string, layoutText. Wrapped breaks the lines and caches them, and Place turns them into
 * positioned glyphs, putting text's characters where layoutText's were laid out. Drawing and
 * bounds both go through that pair, and Wrapped must come first because Place relies on the state
 * it leaves.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/gfx/Font.h"
#include "engine/core/Utf8.h"
#include "engine/ui/TextWrapper.h"
#include "engine/gfx/UiFont.h"

namespace engine {
namespace {

TextStyle StyleOf(TextAnchor a) {
  TextStyle s;
  // Relies on the anchors being numbered row by row from the top left: 5 gives 5 % 3 = 2, right,
  // and 5 / 3 = 1, middle.
  int i = static_cast<int>(a);
  static constexpr TextAlign kAlign[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  static constexpr TextVerticalAlign kVertical[3] = {TextVerticalAlign::Top, TextVerticalAlign::Middle,
                                                     TextVerticalAlign::Bottom};
  s.align = kAlign[i % 3];
  s.verticalAlign = kVertical[i / 3];
  return s;
}

// `shown` put on the lines of `wrapped`, the wrap of `source` (which has as many code points
// as `shown`): a character of source the wrap dropped (a space at a break, a '\r') drops
// the character of shown at its place, and each break the wrap added is added too.
void OnTheLinesOf(std::string_view source, std::string_view wrapped, std::string_view shown, std::string& out) {
  // Three byte offsets move separately, since matching characters may differ in length. With
  // source "ab cd", wrapped "ab\ncd" and shown "xy zw", x and y are copied, the added break is
  // written while source waits at its space, then that space is passed over in source and shown
  // together, giving "xy\nzw".
  out.clear();
  size_t s = 0, w = 0, k = 0;
  while (w < wrapped.size()) {
    size_t wAt = w;
    const char32_t wc = Utf8::Next(wrapped, wAt);
    if (s >= source.size()) {  // only breaks can be left
      out.push_back('\n');
      w = wAt;
      continue;
    }
    size_t sAt = s;
    const char32_t sc = Utf8::Next(source, sAt);
    size_t kAt = k;
    Utf8::Next(shown, kAt);
    if (wc == sc) {
      out.append(shown.substr(k, kAt - k));
      w = wAt;
    } else if (wc == U'\n') {
      out.push_back('\n');
      w = wAt;
      continue;
    }
    s = sAt;
    k = kAt;
  }
}

}  // namespace

float Text::WrapWidth() const {
  // Zero stands for no wrapping.
  if (horizontalOverflow == HorizontalWrapMode::Overflow) return 0;
  RectTransform* rt = rectTransform();
  return rt ? rt->rect().width : 0.f;
}

const std::string& Text::Wrapped(float width, float ppu) const {
  // The inputs are compared on each call, so changing one needs no notice. There is one slot: a
  // call with another width or scale overwrites the string returned before. lineSpacing is left
  // out because it does not move the breaks.
  if (!cacheValid_ || width != cacheWidth_ || ppu != cachePpu_ || fontSize != cacheSize_ || text != cacheSource_ ||
      layoutText != cacheLayoutSource_) {
    cacheSource_ = text;
    cacheLayoutSource_ = layoutText;
    cacheWidth_ = width;
    cachePpu_ = ppu;
    cacheSize_ = fontSize;
    // Characters are paired one for one, so a layoutText with a different number of code points is
    // ignored and text is wrapped by itself.
    cacheLayoutUsed_ = !layoutText.empty() && layoutText != text &&
                       Utf8::CountCodePoints(layoutText) == Utf8::CountCodePoints(text);
    if (cacheLayoutUsed_) {
      cacheLines_ = TextWrapper::Wrap(UiFont::Get(), layoutText, width, float(fontSize), ppu, cacheLayoutWrapped_);
      OnTheLinesOf(layoutText, cacheLayoutWrapped_, text, cacheWrapped_);
    } else {
      cacheLines_ = TextWrapper::Wrap(UiFont::Get(), text, width, float(fontSize), ppu, cacheWrapped_);
    }
    cacheValid_ = true;
  }
  return cacheWrapped_;
}

// The result may be a buffer shared by every Text on the thread, so use it before the next call.
const std::vector<PlacedGlyph>& Text::Place(const std::string& lines, const Rect& rect, const TextStyle& style) const {
  const std::vector<PlacedGlyph>& placed = UiFont::Get().Layout(PlacedBy(), rect, style);
  if (!cacheLayoutUsed_) return placed;
  // The places are layoutText's; the glyphs drawn there are text's, one for one.
  static thread_local std::vector<PlacedGlyph> swapped;
  swapped.assign(placed.begin(), placed.end());
  size_t at = 0;
  for (PlacedGlyph& g : swapped) {
    // Starts as a break so that at least one character is read. Breaks and '\r' are skipped as
    // having no glyph: for "xy\nzw" the third glyph takes z. Glyphs left over when lines runs out
    // become spaces.
    char32_t cp = U'\n';
    while (at < lines.size() && (cp == U'\n' || cp == U'\r')) cp = Utf8::Next(lines, at);
    g.codePoint = cp == U'\n' || cp == U'\r' ? U' ' : cp;
  }
  return swapped;
}

const std::string& Text::wrappedText() const { return Wrapped(WrapWidth(), pixelsPerUnit()); }

int Text::lineCount() const {
  // Called only to bring cacheLines_ up to date.
  Wrapped(WrapWidth(), pixelsPerUnit());
  return cacheLines_;
}

float Text::preferredWidth() const {
  if (text.empty()) return 0;
  // Measures text before wrapping, so the rect's width plays no part.
  return UiFont::Get().Measure(text, float(fontSize), lineSpacing, pixelsPerUnit()).x;
}

float Text::preferredHeight() const {
  float ppu = pixelsPerUnit();
  // The height depends on the current width through the wrap, so set the width first.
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

// One font serves all texts, so they share a key whatever their size or colour.
const void* Text::BatchKey() const { return &UiFont::Get(); }

Rect Text::DrawBounds(const UiDrawArgs& args) {
  const Rect& r = args.frame.rect;
  if (text.empty()) return {r.x, r.y, 0, 0};
  float width = horizontalOverflow == HorizontalWrapMode::Overflow ? 0.f : r.width;
  const auto& placed = Place(Wrapped(width, args.pixelsPerUnit), r, Style(args));
  if (placed.empty()) return {r.x, r.y, 0, 0};
  // Pen positions on the baselines, widened by a glyph size each way for ink and descenders.
  float size = float(fontSize);
  float x0 = placed[0].origin.x, x1 = x0, y0 = placed[0].origin.y, y1 = y0;
  for (const auto& g : placed) {
    x0 = std::min(x0, g.origin.x); x1 = std::max(x1, g.origin.x);
    y0 = std::min(y0, g.origin.y); y1 = std::max(y1, g.origin.y);
  }
  // A negative outline width counts as none, so it cannot shrink the box.
  const float pad = std::max(0.f, outlineWidth);
  // With size 20, no outline and pens from x 0 to 100, the box runs from -10 to 130: half a size
  // to the left, one and a half to the right, where the last glyph's ink lies. Vertically it takes
  // half a size below the lowest baseline and one above the highest.
  UiFrame ink{{x0 - size * 0.5f - pad, y0 - size * 0.5f - pad, x1 - x0 + size * 2 + 2 * pad,
               y1 - y0 + size * 1.5f + 2 * pad},
              args.frame.toScreen};
  UiDrawArgs inkArgs{args.batch, ink, args.alpha, args.pixelsPerUnit};
  return Graphic::DrawBounds(inkArgs);
}

void Text::DrawGraphic(const UiDrawArgs& args) {
  if (text.empty()) return;
  TextStyle style = Style(args);
  // Written as a negation so that a NaN alpha also draws nothing.
  if (!(style.color.a > 0)) return;
  const Rect& r = args.frame.rect;
  float width = horizontalOverflow == HorizontalWrapMode::Overflow ? 0.f : r.width;
  const std::string& lines = Wrapped(width, args.pixelsPerUnit);
  if (outlineWidth > 0 && outlineColor.a > 0) {
    // Eight offset copies under the text make an outline of even width.
    TextStyle outline = style;
    outline.color = outlineColor;
    // The outline fades with the text: 0.5 of its own alpha on text at 0.5 draws at 0.25.
    outline.color.a *= style.color.a;
    // About 1 / sqrt(2), which puts the diagonal copies as far out as the straight ones.
    constexpr float kDiagonal = 0.7071f;
    const Vector2 offsets[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal},
                               {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    for (Vector2 o : offsets) {
      Rect shifted{r.x + o.x * outlineWidth, r.y + o.y * outlineWidth, r.width, r.height};
      // Each copy is drawn before the next Place call, which may reuse the glyph buffer.
      UiFont::Get().DrawPlaced(args.batch, Place(lines, shifted, outline), outline, args.frame.toScreen);
    }
  }
  // Drawn last, to lie over the outline copies.
  UiFont::Get().DrawPlaced(args.batch, Place(lines, r, style), style, args.frame.toScreen);
}

}  // namespace engine
