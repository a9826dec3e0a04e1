/*
 * Places rectangles by recursion: FrameOf climbs to a root canvas or a parentless object, and
 * ChildFrame adds one level of anchors, pivot, scale and rotation on the way back. Frames are not
 * stored, so rect, position and ScreenCorners walk the parents on each call and see field changes
 * at once. The setters solve the same equations backwards, so a change to the layout formula has
 * to be made in both directions.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

Vector2 ParentSize(const GameObject& obj) {
  Transform* parent = obj.transform().parent();
  if (!parent) return {};
  Rect r = RectTransform::FrameOf(*parent->gameObject()).rect;
  return {r.width, r.height};
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

Rect RectTransform::rect() const {
  if (gameObject()) return FrameOf(*gameObject()).rect;
  // With no object there is no parent rect for the anchors to stretch over, so sizeDelta is the
  // whole size.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vector2{1, 1} - pivot); }

// Moves the bottom-left edges and leaves offsetMax alone. With pivot 0.5, size 100 and position 0
// the offsets are -50 and 50; setting -30 gives delta 20, size 80 and position 10, so the edges
// become -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 delta = v - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += Mul(delta, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 delta = v - offsetMax();
  sizeDelta += delta;
  // Shifting by the pivot's share keeps offsetMin in place; with pivot 0 only sizeDelta changes.
  anchoredPosition += Mul(delta, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parent = gameObject() ? ParentSize(*gameObject()) : Vector2{};
  // Inverts the size formula in ChildFrame. With a parent 400 wide and anchors 0.25 and 0.75, the
  // anchors span 200, so a size of 150 needs sizeDelta -50.
  if (axis == Axis::Horizontal) sizeDelta.x = size - parent.x * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - parent.y * (anchorMax.y - anchorMin.y);
}

UiFrame RectTransform::Frame() const {
  if (gameObject()) return FrameOf(*gameObject());
  return ChildFrame(UiFrame{}, this, transform());
}

UiFrame RectTransform::FrameOf(const GameObject& obj) {
  // A root canvas ends the recursion, and its own RectTransform and parents are ignored. A nested
  // canvas is placed like any other object.
  if (const Canvas* canvas = obj.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
    return canvas->RootFrame(Screen::width(), Screen::height());
  const RectTransform* rt = obj.GetComponent<RectTransform>();
  Transform* parent = obj.transform().parent();
  UiFrame parentFrame = parent ? FrameOf(*parent->gameObject()) : UiFrame{};
  return ChildFrame(parentFrame, rt, obj.transform());
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform* rt, const Transform& t) {
  Vector2 parentMin{parent.rect.x, parent.rect.y};
  Vector2 parentSize{parent.rect.width, parent.rect.height};
  // These defaults serve an object without a RectTransform; its scale and rotation still apply,
  // about the centre of the parent rect.
  Vector2 size = parentSize, pivotAt = parentMin + parentSize * 0.5f, pivot{0.5f, 0.5f};
  if (rt) {
    Vector2 anchorLow = parentMin + Mul(parentSize, rt->anchorMin);
    Vector2 anchorHigh = parentMin + Mul(parentSize, rt->anchorMax);
    size = anchorHigh - anchorLow + rt->sizeDelta;
    pivot = rt->pivot;
    // On x, take a parent rect from -200 to 200, anchors 0 and 1, sizeDelta -20 and pivot 0.5: the
    // size is 380 and the pivot sits at 0, leaving a margin of 10 on each side.
    pivotAt = anchorLow + Mul(anchorHigh - anchorLow, pivot) + rt->anchoredPosition;
  }
  Vector3 scale = t.localScale();
  UiFrame frame;
  frame.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  // UI turns only about z; z scale would only make the matrix singular.
  frame.toScreen = parent.toScreen * Matrix4::TRS(Vector3{pivotAt.x, pivotAt.y, 0},
                                                  Vector3{0, 0, t.localEulerAngles().z},
                                                  Vector3{scale.x, scale.y, 1});
  return frame;
}

std::array<Vector2, 4> RectTransform::Corners(const UiFrame& f) {
  const Rect& r = f.rect;
  std::array<Vector2, 4> c = {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y},
                              Vector2{r.x + r.width, r.y + r.height}, Vector2{r.x, r.y + r.height}};
  for (auto& p : c) p = f.toScreen.MultiplyPoint(Vector3{p}).xy();
  return c;
}

bool RectTransform::QuadContains(const std::array<Vector2, 4>& q, Vector2 p) {
  // Twice the signed area tells the winding (mirrored or negative sizes turn it round).
  float area = 0;
  for (int i = 0; i < 4; ++i) area += Cross(q[i], q[(i + 1) % 4]);
  // Written as a negated comparison so that a NaN area is rejected too.
  if (!(std::fabs(area) > 1e-6f)) return false;
  float sign = area > 0 ? 1.f : -1.f;
  for (int i = 0; i < 4; ++i)
    if (Cross(q[(i + 1) % 4] - q[i], p - q[i]) * sign < 0) return false;
  return true;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const { return Corners(Frame()); }

Rect RectTransform::ScreenRect() const {
  auto c = ScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return QuadContains(ScreenCorners(), screen); }

Vector3 RectTransform::position() const { return Frame().toScreen.MultiplyPoint(Vector3{0, 0, 0}); }

void RectTransform::SetPosition(Vector3 screen) {
  if (!gameObject()) return;
  Transform* parentTransform = gameObject()->transform().parent();
  UiFrame parent = parentTransform ? FrameOf(*parentTransform->gameObject()) : UiFrame{};
  // Back through the parent's 2D affine map.
  const float* m = parent.toScreen.m;
  // x on screen is a * x + b * y + m[12], and y likewise with c, d and m[13]. For a parent scaled
  // by 2 and moved to 100, screen x 140 gives 40 after the shift, det 4 and local x 2 * 40 / 4 =
  // 20.
  float a = m[0], b = m[4], c = m[1], d = m[5];
  float det = a * d - b * c;
  if (!(std::fabs(det) > 1e-12f)) return;
  float x = screen.x - m[12], y = screen.y - m[13];
  Vector2 local{(d * x - b * y) / det, (-c * x + a * y) / det};
  Vector2 parentMin{parent.rect.x, parent.rect.y}, parentSize{parent.rect.width, parent.rect.height};
  Vector2 anchorLow = parentMin + Mul(parentSize, anchorMin);
  Vector2 anchorHigh = parentMin + Mul(parentSize, anchorMax);
  // Solves the pivotAt line of ChildFrame for anchoredPosition; the two must change together.
  anchoredPosition = local - (anchorLow + Mul(anchorHigh - anchorLow, pivot));
}

}  // namespace engine
