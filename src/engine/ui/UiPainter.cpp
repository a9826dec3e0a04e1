/*
 * Builds UI rects out of quads. Stretched and Filled store the rect and UV region in the painter
 * and describe shapes in 0..1 coordinates, which Position and Uv map through that stored state, so
 * it must be set before Box or RightTriangle runs. Sliced computes its own corners and leaves the
 * state alone. Every path ends in Emit, which applies the screen matrix. Batch and matrix are held
 * by reference and must outlive the painter.
 */
#include "engine/ui/UiPainter.h"

#include <array>
#include <cmath>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteBatch.h"

namespace engine {
namespace {

// Quarter-turn directions: right, up, left, down.
constexpr Vector2 kAxes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Scales both sides by one factor: 30 and 10 in a span of 20 become 15 and 5, leaving nothing for
// the middle.
void ShrinkToFit(float& a, float& b, float span) {
  float both = a + b;
  if (both > span && both > 0) {
    float k = span / both;
    a *= k;
    b *= k;
  }
}

}  // namespace

Vector2 UiPainter::Position(Vector2 n) const {
  return {rect_.x + n.x * rect_.width, rect_.y + n.y * rect_.height};
}
Vector2 UiPainter::Uv(Vector2 n) const {
  return {uvMin_.x + n.x * (uvMax_.x - uvMin_.x), uvMin_.y + n.y * (uvMax_.y - uvMin_.y)};
}

void UiPainter::Emit(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, Vector2 uv0, Vector2 uv2) {
  std::array<Vector2, 4> corners = {p0, p1, p2, p3};
  for (auto& c : corners) c = toScreen_.MultiplyPoint(Vector3{c}).xy();
  batch_.DrawQuad(texture_, corners, uv0, uv2, color_);
}

// n0 need not be the lower left corner: in a radial quadrant it can be the centre with n2 to its
// left or below. Positions and UVs swap together, so the picture is not mirrored.
void UiPainter::Box(Vector2 n0, Vector2 n2) {
  Emit(Position(n0), Position({n2.x, n0.y}), Position(n2), Position({n0.x, n2.y}), Uv(n0), Uv(n2));
}

void UiPainter::RightTriangle(Vector2 n0, Vector2 n1, Vector2 n2) {
  // The quad's fourth corner sits on the third: its second triangle has no area.
  Vector2 p2 = Position(n2);
  Emit(Position(n0), Position(n1), p2, p2, Uv(n0), Uv(n2));
}

UiBorder UiPainter::UvBorder(const Sprite& sprite, UiBorder px) {
  if (!(sprite.rect.width > 0) || !(sprite.rect.height > 0)) return {};
  Vector2 uvMin = sprite.UvMin(), uvMax = sprite.UvMax();
  float du = (uvMax.x - uvMin.x) / sprite.rect.width, dv = (uvMax.y - uvMin.y) / sprite.rect.height;
  return {px.left * du, px.bottom * dv, px.right * du, px.top * dv};
}

void UiPainter::Stretched(const Rect& rect, Vector2 uvMin, Vector2 uvMax) {
  rect_ = rect;
  uvMin_ = uvMin;
  uvMax_ = uvMax;
  Box({0, 0}, {1, 1});
}

void UiPainter::Sliced(const Rect& rect, UiBorder border, Vector2 uvMin, Vector2 uvMax, UiBorder uvBorder,
                       bool fillCenter) {
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  ShrinkToFit(border.left, border.right, rect.width);
  ShrinkToFit(border.bottom, border.top, rect.height);
  const float xs[4] = {rect.x, rect.x + border.left, rect.x + rect.width - border.right, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + border.bottom, rect.y + rect.height - border.top, rect.y + rect.height};
  // The UV borders are not shrunk with the drawn ones, so a squeezed corner still shows its whole
  // artwork, only smaller.
  const float us[4] = {uvMin.x, uvMin.x + uvBorder.left, uvMax.x - uvBorder.right, uvMax.x};
  const float vs[4] = {uvMin.y, uvMin.y + uvBorder.bottom, uvMax.y - uvBorder.top, uvMax.y};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (!fillCenter && row == 1 && col == 1) continue;
      // Skips empty cells, such as those of a zero border or of a middle closed up by ShrinkToFit.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      Emit({xs[col], ys[row]}, {xs[col + 1], ys[row]}, {xs[col + 1], ys[row + 1]}, {xs[col], ys[row + 1]},
           {us[col], vs[row]}, {us[col + 1], vs[row + 1]});
    }
}

void UiPainter::Filled(const Rect& rect, Vector2 uvMin, Vector2 uvMax, UiFillMethod method, int origin,
                       float amount, bool clockwise) {
  if (!(amount > 0)) return;  // also NaN
  amount = std::min(amount, 1.f);
  rect_ = rect;
  uvMin_ = uvMin;
  uvMax_ = uvMax;
  if (method == UiFillMethod::Horizontal) {
    if (origin == 1) Box({1 - amount, 0}, {1, 1});
    else Box({0, 0}, {amount, 1});
    return;
  }
  if (method == UiFillMethod::Vertical) {
    if (origin == 1) Box({0, 1 - amount}, {1, 1});
    else Box({0, 0}, {1, amount});
    return;
  }
  // Radial: four quadrants around the centre in sweep order. In quadrant k the sweep runs
  // from axis A to axis B; (a, b) are coordinates along them, 1 = half the rect.
  static constexpr int kStartAxis[4] = {3, 0, 1, 2};  // bottom, right, top, left
  // The double modulo brings negative origins into range: -1 becomes 3, the left edge.
  const int start = kStartAxis[((origin % 4) + 4) % 4];
  // Three quarter turns forward equal one back and keep the index non-negative. From the top,
  // clockwise, the first quadrant runs from axis 1 (up) to axis 0 (right).
  const int step = clockwise ? 3 : 1;  // a quarter turn back or forward
  const float total = amount * 360.f;
  for (int k = 0; k < 4; ++k) {
    // Each quadrant takes its share of the sweep: an amount of 0.4 is 144 degrees, so the first
    // gets 90, the second 54, and the third gets 0 and ends the loop.
    float theta = std::clamp(total - 90.f * float(k), 0.f, 90.f);
    if (theta <= 0) break;
    int ia = (start + step * k) % 4;
    Vector2 axisA = kAxes[ia], axisB = kAxes[(ia + step) % 4];
    auto at = [&](float a, float b) {
      return Vector2{0.5f + 0.5f * (a * axisA.x + b * axisB.x), 0.5f + 0.5f * (a * axisA.y + b * axisB.y)};
    };
    // RightTriangle needs its first leg horizontal. When axis A is vertical the corners go in
    // reverse, so the leg along B comes first.
    bool aHorizontal = axisA.y == 0;
    auto triangle = [&](Vector2 c0, Vector2 c1, Vector2 c2) {
      if (aHorizontal) RightTriangle(at(c0.x, c0.y), at(c1.x, c1.y), at(c2.x, c2.y));
      else RightTriangle(at(c2.x, c2.y), at(c1.x, c1.y), at(c0.x, c0.y));
    };
    if (theta >= 90.f - 1e-4f) {
      Box(at(0, 0), at(1, 1));
    } else if (theta <= 45.f) {
      triangle({0, 0}, {1, 0}, {1, std::tan(theta * kDeg2Rad)});
    } else {
      // Past the corner: the strip beyond the cut line plus the triangle before it.
      float cut = std::tan((90.f - theta) * kDeg2Rad);
      // At 60 degrees the cut is tan 30, about 0.577: the box covers a from 0.577 to 1, and the
      // triangle fills the rest up to the sweep line.
      Box(at(cut, 0), at(1, 1));
      triangle({0, 0}, {cut, 0}, {cut, 1});
    }
  }
}

}  // namespace engine
