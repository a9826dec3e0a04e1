/*
 * Builds each tween from a getter, a setter, an end value and a duration, then ties it to an
 * owner. The lambdas hold raw pointers, so the SetTarget step in OnObject or OnComponent must
 * stay: it supplies the lifetime that guards them. The pointers are also used while building, so
 * they must not be null.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Keyed by the object, alive while the component is.
Tween OnObject(Tween t, RectTransform* rt) {
  // The life handle is captured by value, so the check does not touch rt, which may be gone by
  // then.
  return t.SetTarget(rt->gameObject(), [life = rt->Life()] { return !life.expired(); });
}
template <class T>
Tween OnComponent(Tween t, T* c) {
  return t.SetTarget(c->template Self<T>());
}

}  // namespace

Tween UiTweens::AnchorPos(RectTransform* rt, Vector2 end, float d) {
  return OnObject(Tweens::Manager().To([rt] { return rt->anchoredPosition; },
                                       [rt](Vector2 v) { rt->anchoredPosition = v; }, end, d),
                  rt);
}
// Writes x alone, so it can run beside AnchorPosY on the same rect; AnchorPos writes both axes and
// would compete with it.
Tween UiTweens::AnchorPosX(RectTransform* rt, float x, float d) {
  return OnObject(Tweens::Manager().To([rt] { return rt->anchoredPosition.x; },
                                       [rt](float v) { rt->anchoredPosition.x = v; }, x, d),
                  rt);
}
Tween UiTweens::AnchorPosY(RectTransform* rt, float y, float d) {
  return OnObject(Tweens::Manager().To([rt] { return rt->anchoredPosition.y; },
                                       [rt](float v) { rt->anchoredPosition.y = v; }, y, d),
                  rt);
}
Tween UiTweens::SizeDelta(RectTransform* rt, Vector2 end, float d) {
  return OnObject(
      Tweens::Manager().To([rt] { return rt->sizeDelta; }, [rt](Vector2 v) { rt->sizeDelta = v; }, end, d), rt);
}
// The type is written engine::Color because plain Color names this method inside the class.
Tween UiTweens::Color(Graphic* g, engine::Color end, float d) {
  return OnComponent(Tweens::Manager().To([g] { return g->color; }, [g](engine::Color c) { g->color = c; }, end, d),
                     g);
}
// Leaves red, green and blue alone, so a tint set during the fade is kept.
Tween UiTweens::Fade(Graphic* g, float alpha, float d) {
  return OnComponent(Tweens::Manager().To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, d), g);
}
Tween UiTweens::Fade(CanvasGroup* group, float alpha, float d) {
  return OnComponent(
      Tweens::Manager().To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, d), group);
}

}  // namespace engine
