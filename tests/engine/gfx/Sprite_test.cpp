/*
 * Checks the plain arithmetic behind a sprite: its size in units, its corners around the pivot and
 * its texture coordinates. No texture or GL context is needed, as the rect alone supplies the
 * numbers.
 */
#include "engine/gfx/Sprite.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct CornerCase {
  const char* label;
  Vector2 pivot;
  bool flipX, flipY;
  Vector2 bottomLeft, topRight;
};

TEST(Sprite, CornersSurroundThePivotAndFlipsMirrorAboutIt) {
  Sprite sprite;
  sprite.rect = {0, 0, 200, 100};  // 2 x 1 units at 100 px per unit
  // For the last case, the unflipped quad spans x -0.5..1.5 and y -1..0 around the pivot.
  // Mirroring both axes gives x -1.5..0.5 and y 0..1, and corner 0 is still the lowest one.
  const CornerCase cases[] = {
      {"centre", {0.5f, 0.5f}, false, false, {-1, -0.5f}, {1, 0.5f}},
      {"bottom-left", {0, 0}, false, false, {0, 0}, {2, 1}},
      {"bottom-left flip x", {0, 0}, true, false, {-2, 0}, {0, 1}},
      {"off-centre flip both", {0.25f, 1}, true, true, {-1.5f, 0}, {0.5f, 1}},
  };
  for (const auto& c : cases) {
    sprite.pivot = c.pivot;
    auto corners = sprite.LocalCorners(c.flipX, c.flipY);
    EXPECT_FLOAT_EQ(corners[0].x, c.bottomLeft.x) << c.label;
    EXPECT_FLOAT_EQ(corners[0].y, c.bottomLeft.y) << c.label;
    EXPECT_FLOAT_EQ(corners[2].x, c.topRight.x) << c.label;
    EXPECT_FLOAT_EQ(corners[2].y, c.topRight.y) << c.label;
  }
}

TEST(Sprite, NonPositivePixelsPerUnitDoesNotDivideByZero) {
  Sprite sprite;
  sprite.rect = {0, 0, 50, 50};
  for (float ppu : {0.f, -1.f}) {
    sprite.pixelsPerUnit = ppu;
    // 50 pixels giving 0.5 units means the fallback is 100 pixels per unit.
    EXPECT_FLOAT_EQ(sprite.Size().x, 0.5f) << ppu;
  }
}

TEST(Sprite, UvsFollowTheRectAndSwapOnFlip) {
  Sprite sprite;  // without a texture the rect is read as normalised
  sprite.rect = {0.25f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(sprite.UvMin().x, 0.25f);
  EXPECT_FLOAT_EQ(sprite.UvMax().x, 0.75f);
  // A flip swaps min and max on its own axis: x runs 0.25..0.75, so flipped UvMin.x is 0.75, and y
  // runs 0..1, so flipped UvMax.y is 0.
  EXPECT_FLOAT_EQ(sprite.UvMin(true, false).x, 0.75f);
  EXPECT_FLOAT_EQ(sprite.UvMax(false, true).y, 0.f);
}

}  // namespace
}  // namespace engine
