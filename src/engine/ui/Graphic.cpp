#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* o = gameObject(); o;) {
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

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace engine
