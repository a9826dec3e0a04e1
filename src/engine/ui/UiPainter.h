#pragma once
// Emits the quads of UI pictures into a SpriteBatch: plain, nine-sliced and filled rects in a
// graphic's local space (canvas units), placed on screen by its frame matrix. Texture
// coordinates always follow positions, so a cut or filled picture shows the part it covers.
#include "engine/core/Math.h"

namespace engine {

class SpriteBatch;
class Texture;
struct Sprite;

// Edge widths, as the four sides of a nine-slice border.
struct UiBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const UiBorder&) const = default;
};

enum class UiFillMethod { Horizontal, Vertical, Radial360 };

class UiPainter {
 public:
  // A null texture paints a solid colour.
  UiPainter(SpriteBatch& batch, const Matrix4& toScreen, const Texture* texture, Color color)
      : batch_(batch), toScreen_(toScreen), texture_(texture), color_(color) {}

  // The rect with the texture region uvMin (bottom-left) .. uvMax (top-right) stretched over it.
  void Stretched(const Rect& rect, Vector2 uvMin, Vector2 uvMax);
  // Corners stay border-sized, edges stretch along one axis, the centre along both. Borders
  // wider than the rect shrink in proportion so the two sides meet.
  void Sliced(const Rect& rect, UiBorder border, Vector2 uvMin, Vector2 uvMax, UiBorder uvBorder,
              bool fillCenter = true);
  // Part of the picture, by amount (0..1). Horizontal: origin 0 left, 1 right. Vertical:
  // 0 bottom, 1 top. Radial360: the sweep starts at the edge centre named by origin
  // (0 bottom, 1 right, 2 top, 3 left); angles are taken on the rect's own square, so an
  // eighth reaches the corner.
  void Filled(const Rect& rect, Vector2 uvMin, Vector2 uvMax, UiFillMethod method, int origin, float amount,
              bool clockwise);

  // A border given in sprite pixels, as texture coordinates of that sprite.
  static UiBorder UvBorder(const Sprite& sprite, UiBorder pixels);

 private:
  // Points in the rect's normalised space (0..1 on both axes).
  void Box(Vector2 n0, Vector2 n2);
  // n0 -> n1 horizontal, n1 -> n2 vertical: the only triangles whose UVs one quad can carry.
  void RightTriangle(Vector2 n0, Vector2 n1, Vector2 n2);
  void Emit(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, Vector2 uv0, Vector2 uv2);
  Vector2 Position(Vector2 n) const;
  Vector2 Uv(Vector2 n) const;

  SpriteBatch& batch_;
  const Matrix4& toScreen_;
  const Texture* texture_;
  Color color_;
  Rect rect_{};
  Vector2 uvMin_{}, uvMax_{};
};

}  // namespace engine
