#pragma once
// Tween shortcuts for UI. Rect tweens are keyed by the object, like the transform tweens,
// so Tweens::Kill(object) stops both; graphic and canvas-group tweens by the component.
// A tween stops without writing once its component is destroyed.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UiTweens {
 public:
  static Tween AnchorPos(RectTransform* rt, Vector2 end, float duration);
  static Tween AnchorPosX(RectTransform* rt, float x, float duration);
  static Tween AnchorPosY(RectTransform* rt, float y, float duration);
  static Tween SizeDelta(RectTransform* rt, Vector2 end, float duration);
  static Tween Color(Graphic* graphic, engine::Color end, float duration);
  static Tween Fade(Graphic* graphic, float alpha, float duration);
  static Tween Fade(CanvasGroup* group, float alpha, float duration);
};

}  // namespace engine
