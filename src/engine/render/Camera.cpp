/*
 * Finds the camera to draw with and converts between world, viewport and screen points. ViewRect,
 * built from the camera's position, viewHalfHeight and the aspect, is the base of the projection
 * and of each conversion, so they agree with one another. The camera's rotation plays no part.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

#include <vector>

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; asked every frame, so no search.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::OnEnable() {
  Enabled().push_back(this);
}
void Camera::OnDisable() { std::erase(Enabled(), this); }

// The list is shared by all engines, so cameras of another engine are skipped. Among several
// candidates the one enabled first wins.
Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  Camera* any = nullptr;
  for (Camera* c : Enabled()) {
    if (&c->gameObject()->engine() != e || !c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!any) any = c;
  }
  return any;
}

float Camera::aspect() const {
  int w = Screen::width(), h = Screen::height();
  return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
}

float Camera::viewHalfHeight() const {
  // With minViewWidth 12 and aspect 0.5 this gives 12, which beats a size of 5 and makes the view
  // exactly 12 wide. At aspect 1.5 it gives 4, so 5 stays and the width is 15.
  const float byWidth = minViewWidth > 0 ? minViewWidth * 0.5f / aspect() : 0.f;
  return byWidth > orthographicSize ? byWidth : orthographicSize;
}

Rect Camera::ViewRect() const {
  Vector3 p = transform().position();
  float halfH = viewHalfHeight(), halfW = halfH * aspect();
  return Rect{p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

Matrix4 Camera::ViewProjection() const {
  Rect r = ViewRect();
  // The rectangle already contains the camera's position, so no separate view matrix is needed.
  return Matrix4::Ortho(r.x, r.x + r.width, r.y, r.y + r.height, -1000.f, 1000.f);
}

// Not clamped: points outside the view fall outside 0..1. For a view from -10 to 10, x = 5 gives
// 0.75. The z result is the distance from the camera along z.
Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  Rect r = ViewRect();
  float vx = r.width > 0 ? (w.x - r.x) / r.width : 0.5f;
  float vy = r.height > 0 ? (w.y - r.y) / r.height : 0.5f;
  return {vx, vy, w.z - transform().position().z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Rect r = ViewRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, transform().position().z + v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
  Vector3 v = WorldToViewportPoint(w);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A screen without area maps to the middle of the view instead of dividing by zero.
  return ViewportToWorldPoint({w > 0 ? s.x / w : 0.5f, h > 0 ? s.y / h : 0.5f, s.z});
}

}  // namespace engine
