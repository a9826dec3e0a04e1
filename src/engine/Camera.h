#pragma once
// Orthographic camera looking down -z. orthographicSize is half the visible height in
// world units; the width follows the screen's aspect.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::Hex(0x1e2a3a);
  float depth = 0;

  // The enabled camera on an active object tagged "MainCamera", else any enabled one.
  static Camera* main();

  float aspect() const;  // screen width / height, 1 without an area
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
