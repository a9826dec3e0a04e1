/*
 * Renders a sprite with a trail at three positions and reads pixels back, to check where copies
 * are left, how they are tinted and that the sprite covers its newest one.
 */
#include "engine/render/SpriteTrail.h"

#include "engine/render/SpriteRenderer.h"
#include "support/RenderedScene.h"

namespace engine {
namespace {

using SpriteTrailDrawTest = RenderedSceneTest;

TEST_F(SpriteTrailDrawTest, CopiesStayWhereTheSpriteWasTintedAndUnderIt) {
  GameObject* ship = MakeSquare("ship", {-2, 0}, 1, Color::White());
  auto* trail = ship->AddComponent<SpriteTrail>();
  // Interval 0 lets every moved frame leave a copy, and a 10 s lifetime keeps the fade too small
  // to show.
  trail->interval = 0;
  trail->lifetime = 10;
  trail->startAlpha = 0.5f;
  trail->tint = Color{0, 0, 1, 1};
  RenderFrame();  // not moved yet: no copy
  ship->transform().SetPosition({0, 0});
  RenderFrame();
  ship->transform().SetPosition({2, 0});
  Image frame = RenderFrame();
  EXPECT_TRUE(ColorNear(AtWorld(frame, {-2, 0}), {0, 0, 0, 255})) << "still at the start: nothing left";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 0}), {0, 0, 128, 255})) << "half-alpha blue copy";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {2, 0}), {255, 255, 255, 255})) << "the sprite over its newest copy";
}

}  // namespace
}  // namespace engine
