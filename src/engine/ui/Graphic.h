#pragma once
// Base of what a canvas draws: a colour (alpha included) and whether it catches the pointer.
// Widgets tint it on top of its colour (a button's pressed tint, a toggle's hidden
// checkmark) without touching `color`, which stays the game's to set and tween.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class SpriteBatch;

struct UiDrawArgs {
  SpriteBatch& batch;
  const UiFrame& frame;
  float alpha;          // canvas groups above, multiplied
  float pixelsPerUnit;  // screen pixels per canvas unit
};

class Graphic : public Component {
 public:
  Graphic() = default;
  Graphic(const Graphic& o) : Component(o), color(o.color), raycastTarget(o.raycastTarget) {}

  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // The root canvas above this object, or null.
  Canvas* canvas() const;
  // Screen pixels per canvas unit of that canvas (1 outside any canvas).
  float pixelsPerUnit() const;

  void SetWidgetTint(Color tint) { widgetTint_ = tint; }
  Color widgetTint() const { return widgetTint_; }
  void SetWidgetAlpha(float a) { widgetAlpha_ = a; }
  float widgetAlpha() const { return widgetAlpha_; }
  // The colour drawn: color x widget tint, alpha also x widget alpha x groups.
  Color DrawColor(float groupAlpha) const;

  // Every UI object has a RectTransform; one is added if the scene did not give one.
  void Awake() override;
  virtual void DrawGraphic(const UiDrawArgs& args) = 0;
  // What the canvas batches by: graphics of one key draw in one run when nothing of another
  // key lies between them. Null for solid colour.
  virtual const void* BatchKey() const = 0;
  // Screen-pixel box that holds everything DrawGraphic paints (may be generous).
  virtual Rect DrawBounds(const UiDrawArgs& args);

 private:
  Color widgetTint_ = Color::White();
  float widgetAlpha_ = 1;
};

}  // namespace engine
