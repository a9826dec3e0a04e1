/*
 * Gives drawable UI elements their common parts: the canvas found by climbing the parents, the
 * mixed draw colour and the screen box of a transformed rect.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* o = gameObject(); o;) {
    // The climb continues past a match, so with nested canvases the outermost one wins and sets
    // the scale.
    if (auto* c = o->GetComponent<Canvas>()) found = c;
    Transform* parent = o->transform().parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return found;
}

float Graphic::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.f;
}

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = color * widgetTint_;
  c.a *= widgetAlpha_ * groupAlpha;
  return c;
}

Rect Graphic::DrawBounds(const UiDrawArgs& args) {
  auto c = RectTransform::Corners(args.frame);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // All four corners are compared, since turning or mirroring can make a different one outermost.
  for (const auto& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace engine
