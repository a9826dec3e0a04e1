/*
 * Builds ready-made tweens from a getter and setter on a transform or sprite renderer and hands
 * them to the current engine's TweenManager. The lambdas hold raw pointers, so each of these
 * tweens is bound to its object or renderer through SetTarget: the manager asks whether that still
 * exists before it reads or writes. Value and the sequence builders set no target, so what their
 * callbacks capture must outlive them.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
template <class T>
Tween Bound(Tween t, T* target) {
  // SetTarget returns a reference to the parameter t; returning by value copies the handle out
  // before t goes away.
  return t.SetTarget(target->template Self<T>());
}
Tween BoundObject(Tween t, GameObject* obj) { return t.SetTarget(obj->Self()); }
}  // namespace

// An engine must be current whenever one of these shortcuts is called.
TweenManager& Tweens::Manager() { return Engine::Current()->GetSystem<TweenManager>(); }

Tween Tweens::Move(GameObject* o, Vector3 end, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, d), o);
}
Tween Tweens::MoveX(GameObject* o, float x, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->position().x; },
                                  [t](float v) {
                                    // The position is read anew on each step and only x replaced,
                                    // so a MoveY on the same object can run alongside.
                                    Vector3 p = t->position();
                                    t->SetPosition({v, p.y, p.z});
                                  },
                                  x, d),
                     o);
}
Tween Tweens::MoveY(GameObject* o, float y, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->position().y; },
                                  [t](float v) {
                                    Vector3 p = t->position();
                                    t->SetPosition({p.x, v, p.z});
                                  },
                                  y, d),
                     o);
}
Tween Tweens::LocalMove(GameObject* o, Vector3 end, float d) {
  Transform* t = &o->transform();
  return BoundObject(
      Manager().To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, d), o);
}
Tween Tweens::LocalMoveX(GameObject* o, float x, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->localPosition().x; },
                                  [t](float v) {
                                    Vector3 p = t->localPosition();
                                    t->SetLocalPosition({v, p.y, p.z});
                                  },
                                  x, d),
                     o);
}
Tween Tweens::LocalMoveY(GameObject* o, float y, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->localPosition().y; },
                                  [t](float v) {
                                    Vector3 p = t->localPosition();
                                    t->SetLocalPosition({p.x, v, p.z});
                                  },
                                  y, d),
                     o);
}
Tween Tweens::Scale(GameObject* o, Vector3 end, float d) {
  Transform* t = &o->transform();
  return BoundObject(Manager().To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, d),
                     o);
}
Tween Tweens::Scale(GameObject* o, float s, float d) { return Scale(o, Vector3{s, s, s}, d); }
// Angles blend per component as plain numbers, not the shortest way round: from 350 to 10 the
// halfway value is 180.
Tween Tweens::LocalRotate(GameObject* o, Vector3 end, float d) {
  Transform* t = &o->transform();
  return BoundObject(
      Manager().To([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, end, d), o);
}
// The type is written engine::Color because the method's own name hides it inside this class.
Tween Tweens::Color(SpriteRenderer* r, engine::Color end, float d) {
  return Bound(Manager().To([r] { return r->color; }, [r](engine::Color c) { r->color = c; }, end, d), r);
}
Tween Tweens::Fade(SpriteRenderer* r, float alpha, float d) {
  // Touches alpha only, but Color writes alpha too, so with both on one renderer the one stepped
  // later decides it.
  return Bound(Manager().To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, alpha, d), r);
}
// From passes the first value to setter before this returns, not on the next Update. It also
// supplies the start, so the getter is there only because To takes one.
Tween Tweens::Value(float from, float to, float d, std::function<void(float)> setter) {
  return Manager().To([from] { return from; }, std::move(setter), to, d).From(from);
}
Tween Tweens::Value(Vector3 from, Vector3 to, float d, std::function<void(Vector3)> setter) {
  return Manager().To([from] { return from; }, std::move(setter), to, d).From(from);
}
engine::Sequence Tweens::NewSequence() { return Manager().CreateSequence(); }
// Kill(target) cannot find this sequence unless the caller gives it a target.
engine::Sequence Tweens::DelayedCall(float seconds, std::function<void()> callback) {
  return Manager().CreateSequence().AppendInterval(seconds).AppendCallback(std::move(callback));
}
int Tweens::Kill(const void* target, bool complete) { return Manager().KillTarget(target, complete); }

}  // namespace engine
