#pragma once
// Where a UI object sits inside its parent's rectangle, in canvas units (reference pixels).
// Anchors are fractions of the parent rect; the pivot is a fraction of this rect, the point
// anchoredPosition places and the object's Transform local scale and z rotation act about.
// A canvas root always fills its canvas. A UI object's Transform position is not used:
// anchoredPosition is where it is; `position` gives it in screen pixels.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A placed rectangle: the local rect (pivot at the origin) and the matrix that takes local
// canvas units to screen pixels (origin bottom-left).
struct UiFrame {
  Rect rect;
  Matrix4 toScreen;
};

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};

  // Local rect: x, y are the bottom-left corner relative to the pivot.
  Rect rect() const;
  // Edges relative to the anchors: bottom-left and top-right.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Makes the rect `size` long on one axis whatever the anchors stretch.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // The pivot in screen pixels; setting it moves anchoredPosition so the pivot lands there
  // (no change when the parent is scaled to nothing).
  Vector3 position() const;
  void SetPosition(Vector3 screen);
  // Bottom-left, bottom-right, top-right, top-left in screen pixels.
  std::array<Vector2, 4> ScreenCorners() const;
  // Axis-aligned bounds of the corners.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vector2 screen) const;

  UiFrame Frame() const;

  // The frame of obj: a root canvas fills the screen; an object without a parent sits in an
  // empty rect at the screen origin; an object without a RectTransform fills its parent.
  static UiFrame FrameOf(const GameObject& obj);
  static UiFrame ChildFrame(const UiFrame& parent, const RectTransform* rt, const Transform& t);
  static std::array<Vector2, 4> Corners(const UiFrame& frame);
  // Inside the (possibly turned) quad; a quad of no area contains nothing.
  static bool QuadContains(const std::array<Vector2, 4>& quad, Vector2 p);
};

}  // namespace engine
