#include "engine/ui/Text.h"

#include "engine/gfx/Font.h"
#include "engine/ui/TextWrapper.h"
#include "engine/ui/UiFont.h"

namespace engine {
namespace {

TextStyle StyleOf(TextAnchor a) {
  TextStyle s;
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
  Wrapped(WrapWidth(), ppu);
  return float(cacheLines_) * UiFont::Get().LineHeight(float(fontSize), lineSpacing, ppu);
}

float Text::CharacterAdvance(char32_t codePoint) const {
  return UiFont::Get().Advance(codePoint, float(fontSize), pixelsPerUnit());
}

void Text::DrawGraphic(const UiDrawArgs& args) {
  if (text.empty()) return;
  TextStyle style = StyleOf(alignment);
  style.color = DrawColor(args.alpha);
  if (!(style.color.a > 0)) return;
  style.size = float(fontSize);
  style.lineSpacing = lineSpacing;
  style.pixelsPerUnit = args.pixelsPerUnit;
  const Rect& r = args.frame.rect;
  float width = horizontalOverflow == HorizontalWrapMode::Overflow ? 0.f : r.width;
  UiFont::Get().Draw(args.batch, Wrapped(width, args.pixelsPerUnit), r, style, args.frame.toScreen);
}

}  // namespace engine
