#pragma once
// Orthographic camera looking down -z. orthographicSize is half the visible height in
// world units; the width follows the screen's aspect. With minViewWidth set, a screen too
// narrow to show that width at orthographicSize shows more height instead (fit by width).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::Hex(0x1e2a3a);
  float depth = 0;
  float minViewWidth = 0;  // world units; 0 leaves the width to the aspect

  // The enabled camera on an active object tagged "MainCamera", else any enabled one.
  static Camera* main();

  float aspect() const;  // screen width / height, 1 without an area
  // Half the height the view shows: orthographicSize, or more on a screen fitted by width.
  float viewHalfHeight() const;
  Matrix4 ViewProjection() const;
  // Screen points are pixels with the origin bottom-left; viewport points run 0..1.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // Visible world rectangle.
  Rect ViewRect() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
