#pragma once
// The deadly side walls of a level piece. They run from the top border of the piece
// below (2 under the piece's origin) to the piece's own top border, so the walls of a
// column of pieces meet without a hole; the art is a stack of tiles on a grid fixed in the
// world, the collider one box per side, a little narrower than the art.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
}

namespace orbit {

class SideWalls : public engine::Component {
  ENGINE_COMPONENT(SideWalls)
 public:
  engine::Ref<engine::BoxCollider2D> left;
  engine::Ref<engine::BoxCollider2D> right;
  // Tiles bottom first, the same number on each side; a piece never needs more.
  std::vector<engine::Ref<engine::SpriteRenderer>> leftTiles;
  std::vector<engine::Ref<engine::SpriteRenderer>> rightTiles;
  float tileHeight = 4;

  // Spans the walls over local Y bottomY .. topY of their piece, where the piece stands now.
  void Fit(float bottomY, float topY);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void FitSide(engine::BoxCollider2D* wall, std::vector<engine::Ref<engine::SpriteRenderer>>& tiles, float bottomY,
               float topY);
};

}  // namespace orbit
