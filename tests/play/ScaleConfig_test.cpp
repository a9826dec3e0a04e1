/*
 * One step on a 720 by 1280 screen scales an object with a SpriteRenderer to 1.2 on all three
 * axes, while an object with the same component but no renderer stays at 1.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/render/SpriteRenderer.h"
#include "play/ScaleConfig.h"

TEST(ScaleConfig, SizesOnlyObjectsThatDrawASprite) {
  engine::Harness h(720, 1280);  // a phone's shape
  auto* sprite = h.engine().CreateGameObject("sprite");
  sprite->AddComponent<engine::SpriteRenderer>();
  sprite->AddComponent<orbit::ScaleConfig>();
  auto* plain = h.engine().CreateGameObject("plain");
  plain->AddComponent<orbit::ScaleConfig>();
  h.Step();
  EXPECT_EQ(sprite->transform().localScale(), (engine::Vector3{1.2f, 1.2f, 1.2f}));
  EXPECT_EQ(plain->transform().localScale(), (engine::Vector3{1, 1, 1}));
}
