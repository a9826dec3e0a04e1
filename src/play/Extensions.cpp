/*
 * Changes one axis of an object's world position or rotation by reading the whole vector,
 * replacing one component and writing all three back. Setters ignore a null object.
 */
#include "play/Extensions.h"

#include "engine/core/GameObject.h"

namespace orbit {

void Extensions::SetX(engine::GameObject* obj, float x) {
  if (!obj) return;
  engine::Vector3 p = obj->transform().position();
  obj->transform().SetPosition({x, p.y, p.z});
}

// A result of 0 can mean a null object as well as a real x of 0, so callers that care must check
// the object themselves.
float Extensions::GetX(const engine::GameObject* obj) { return obj ? obj->transform().position().x : 0.f; }

void Extensions::SetY(engine::GameObject* obj, float y) {
  if (!obj) return;
  engine::Vector3 p = obj->transform().position();
  obj->transform().SetPosition({p.x, y, p.z});
}

float Extensions::GetY(const engine::GameObject* obj) { return obj ? obj->transform().position().y : 0.f; }

void Extensions::SetZ(engine::GameObject* obj, float z) {
  if (!obj) return;
  engine::Vector3 p = obj->transform().position();
  obj->transform().SetPosition({p.x, p.y, z});
}

void Extensions::SetRotationX(engine::GameObject* obj, float degrees) {
  if (!obj) return;
  engine::Vector3 e = obj->transform().eulerAngles();
  obj->transform().SetEulerAngles({degrees, e.y, e.z});
}

void Extensions::SetRotationY(engine::GameObject* obj, float degrees) {
  if (!obj) return;
  engine::Vector3 e = obj->transform().eulerAngles();
  obj->transform().SetEulerAngles({e.x, degrees, e.z});
}

void Extensions::SetRotationZ(engine::GameObject* obj, float degrees) {
  if (!obj) return;
  // The other two angles go back as eulerAngles() reports them, not as an earlier caller passed
  // them in.
  engine::Vector3 e = obj->transform().eulerAngles();
  obj->transform().SetEulerAngles({e.x, e.y, degrees});
}

}  // namespace orbit
