#include "level/SideWalls.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace orbit {

void SideWalls::Fit(float bottomY, float topY) {
  if (!(topY > bottomY)) topY = bottomY;  // a piece upside down gets no wall rather than a wrong one
  FitSide(left.Get(), leftTiles, bottomY, topY);
  FitSide(right.Get(), rightTiles, bottomY, topY);
}

void SideWalls::FitSide(engine::BoxCollider2D* wall, std::vector<engine::Ref<engine::SpriteRenderer>>& tiles,
                        float bottomY, float topY) {
  float height = topY - bottomY;
  if (wall) {
    engine::Transform& t = wall->transform();
    t.SetLocalPosition({t.localPosition().x, (bottomY + topY) * 0.5f, 0});
    wall->size = {wall->size.x, height};
    wall->ShapeChanged();
  }
  // Tiles sit on a grid fixed in the world, so the stripes of one piece run on into the next
  // (where two pieces' tiles meet they lie on the same spot); they may reach past the span.
  if (tileHeight <= 0) return;
  float origin = transform().position().y;
  float first = std::floor((origin + bottomY) / tileHeight) * tileHeight - origin;
  auto needed = static_cast<size_t>(std::ceil((topY - first) / tileHeight));
  for (size_t i = 0; i < tiles.size(); ++i) {
    engine::SpriteRenderer* tile = tiles[i].Get();
    if (!tile) continue;
    bool used = i < needed;
    tile->SetEnabled(used);
    if (!used) continue;
    engine::Transform& t = tile->transform();
    t.SetLocalPosition({t.localPosition().x, first + tileHeight * (static_cast<float>(i) + 0.5f), 0});
  }
}

void SideWalls::RemapReferences(const engine::CloneMap& map) {
  map.Remap(left);
  map.Remap(right);
  for (auto& tile : leftTiles) map.Remap(tile);
  for (auto& tile : rightTiles) map.Remap(tile);
}

}  // namespace orbit
