/*
 * Turns a sprite, or a plain rect without one, into painter calls. DrawGraphic picks texture, UV
 * region and colour, then chooses the painter method by type. Simple and Filled pass the rect
 * through AspectFitted first, while Sliced scales its border from sprite pixels to canvas units.
 * Sliced without a sprite ends up on the plain stretched path.
 */
#include "engine/ui/UiImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

float UiImage::UnitsPerSpritePixel() const {
  // Sprites are authored at 100 pixels per world unit; a denser sprite shows smaller.
  float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.f;
  // At 200 pixels per unit this gives 0.5, so 64 sprite pixels cover 32 canvas units.
  return 100.f / ppu;
}

Vector2 UiImage::NativeSize() const {
  if (!hasSprite()) return {};
  float k = UnitsPerSpritePixel();
  return {sprite.rect.width * k, sprite.rect.height * k};
}

void UiImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !hasSprite()) return;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = NativeSize();
}

Rect UiImage::AspectFitted(const Rect& r) const {
  if (!preserveAspect || !hasSprite() || !(r.width > 0) || !(r.height > 0)) return r;
  float spriteRatio = sprite.rect.width / sprite.rect.height;
  float rectRatio = r.width / r.height;
  Rect out = r;
  // The pivot stays where it was: the slack goes on either side in pivot proportion.
  Vector2 pivot{r.width != 0 ? -r.x / r.width : 0.5f, r.height != 0 ? -r.y / r.height : 0.5f};
  // A 200x100 sprite in a 100x100 rect compares 2 with 1: the height becomes 50, and with a
  // centred pivot y moves from -50 to -25.
  if (spriteRatio > rectRatio) {
    out.height = r.width / spriteRatio;
    out.y = r.y + (r.height - out.height) * pivot.y;
  } else {
    out.width = r.height * spriteRatio;
    out.x = r.x + (r.width - out.width) * pivot.x;
  }
  return out;
}

void UiImage::DrawGraphic(const UiDrawArgs& args) {
  Color c = DrawColor(args.alpha);
  if (!(c.a > 0)) return;
  const Rect& r = args.frame.rect;
  const bool textured = hasSprite();
  UiPainter painter(args.batch, args.frame.toScreen, textured ? sprite.texture.get() : nullptr, c);
  Vector2 uvMin = textured ? sprite.UvMin() : Vector2{0, 0};
  Vector2 uvMax = textured ? sprite.UvMax() : Vector2{1, 1};
  switch (type) {
    case Type::Sliced: {
      if (!textured) break;
      // A multiplier of 2 halves the drawn border, while the UV border below still uses the
      // unscaled pixels.
      float k = UnitsPerSpritePixel() / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f);
      UiBorder local{border.left * k, border.bottom * k, border.right * k, border.top * k};
      painter.Sliced(r, local, uvMin, uvMax, UiPainter::UvBorder(sprite, border), fillCenter);
      return;
    }
    case Type::Filled:
      painter.Filled(AspectFitted(r), uvMin, uvMax, fillMethod, fillOrigin, fillAmount, fillClockwise);
      return;
    case Type::Simple:
      break;
  }
  painter.Stretched(AspectFitted(r), uvMin, uvMax);
}

}  // namespace engine
