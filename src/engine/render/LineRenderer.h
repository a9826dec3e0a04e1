#pragma once
// A polyline of two or more points drawn as quads through the sprite batch, with mitred
// joins (capped so sharp turns do not spike), width and colour running from start to end
// by distance along the line. Points are in world space, or in the object's local space.
#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  ENGINE_COMPONENT(LineRenderer)
 public:
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();

  int positionCount() const { return static_cast<int>(points_.size()); }
  // New points start at the origin.
  void SetPositionCount(int count);
  // An index outside 0..positionCount-1 logs one line and changes nothing.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::span<const Vector3> positions);
  // The points to write in place (after SetPositionCount): a line redrawn every frame.
  std::span<Vector3> MutablePositions() { return points_; }

  Rect bounds() const override;
  void Draw(SpriteBatch& batch) override;

  // A colour ramp is drawn in this many bands per segment.
  static constexpr int kGradientBands = 8;
  // A join's half width is at most this many half widths (long thin mitres look like spikes).
  static constexpr float kMiterLimit = 2.f;

 private:
  Vector2 WorldPoint(int index) const;

  std::vector<Vector3> points_;
  // Scratch reused by Draw; grows only with the point count.
  struct Scratch {
    Scratch() = default;
    Scratch(const Scratch&) {}
    Scratch& operator=(const Scratch&) = delete;
    std::vector<Vector2> world;
    std::vector<Vector2> offset;
    std::vector<float> along;  // 0..1 by distance
  } scratch_;
};

}  // namespace engine
