/*
 * Measures a sprite's world-space box from its transformed corners, and hands the sprite with its
 * matrix and tint to the batch.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/SpriteBatch.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
  if (!HasSprite()) {
    Vector3 p = transform().position();
    return Rect{p.x, p.y, 0, 0};
  }
  auto corners = sprite.LocalCorners(flipX, flipY);
  const Matrix4& m = transform().localToWorldMatrix();
  // Starts inverted so the first corner replaces all four limits. Each corner is tested because a
  // rotation or negative scale can make any of them the extreme.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vector2 c : corners) {
    Vector3 w = m.MultiplyPoint({c.x, c.y, 0});
    minX = std::min(minX, w.x);
    maxX = std::max(maxX, w.x);
    minY = std::min(minY, w.y);
    maxY = std::max(maxY, w.y);
  }
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Draw(SpriteBatch& batch) {
  if (!HasSprite() || color.a <= 0) return;
  batch.Draw(sprite, transform().localToWorldMatrix(), color, flipX, flipY);
}

}  // namespace engine
