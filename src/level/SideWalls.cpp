#include "level/SideWalls.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"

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
  // Whole tiles from the bottom up; the last one ends flush with the top, overlapping the one
  // below it rather than poking out of the piece.
  size_t needed = tileHeight > 0 ? static_cast<size_t>(std::ceil(height / tileHeight)) : 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    engine::SpriteRenderer* tile = tiles[i].Get();
    if (!tile) continue;
    bool used = i < needed;
    tile->SetEnabled(used);
    if (!used) continue;
    float centre = std::min(bottomY + tileHeight * (static_cast<float>(i) + 0.5f), topY - tileHeight * 0.5f);
    engine::Transform& t = tile->transform();
    t.SetLocalPosition({t.localPosition().x, centre, 0});
  }
}

void SideWalls::RemapReferences(const engine::CloneMap& map) {
  map.Remap(left);
  map.Remap(right);
  for (auto& tile : leftTiles) map.Remap(tile);
  for (auto& tile : rightTiles) map.Remap(tile);
}

}  // namespace orbit
