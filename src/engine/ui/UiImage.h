#pragma once
// A UI picture: a sprite (or, without one, a plain rect) tinted by its colour. Simple
// stretches the sprite over the rect, Sliced keeps a border of sprite pixels unstretched
// (nine-slice), Filled shows fillAmount of it. (engine::Image is the CPU pixel buffer.)
#include "engine/gfx/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPainter.h"

namespace engine {

class UiImage : public Graphic {
  ENGINE_COMPONENT(UiImage)
 public:
  enum class Type { Simple, Sliced, Filled };

  Sprite sprite;  // a zero-sized rect means none
  Type type = Type::Simple;
  // Simple and Filled: fit the sprite inside the rect without stretching, at the pivot.
  bool preserveAspect = false;
  UiBorder border;  // Sliced: in sprite pixels
  bool fillCenter = true;
  UiFillMethod fillMethod = UiFillMethod::Radial360;
  int fillOrigin = 0;  // see UiPainter::Filled
  float fillAmount = 1;
  bool fillClockwise = true;
  // Sliced: sprite pixels per canvas unit of border, over the sprite's own density.
  float pixelsPerUnitMultiplier = 1;

  bool hasSprite() const { return sprite.rect.width > 0 && sprite.rect.height > 0; }
  // The sprite's pixel size in canvas units (100 sprite pixels per unit count as 100 units).
  Vector2 NativeSize() const;
  // Pins the anchors together and sizes the rect to NativeSize.
  void SetNativeSize();

  void DrawGraphic(const UiDrawArgs& args) override;
  const void* BatchKey() const override { return hasSprite() ? sprite.texture.get() : nullptr; }

 private:
  Rect AspectFitted(const Rect& r) const;
  float UnitsPerSpritePixel() const;
};

}  // namespace engine
