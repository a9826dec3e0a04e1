// The sprite loaders with a GL context: sprites carry real textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "support/GlTestContext.h"
#include "vrellib/Helper.h"
#include "vrellib/ServiceRun.h"
#include "vrellib/TextureCache.h"

using vrel::Helper;

namespace {

struct Starter : engine::Component {
  ENGINE_COMPONENT(Starter)
};

// Builds a scene on a real window: the test base brings up the window, RenderSystem is attached to
// it, and the service host joins the engine so that loader requests can finish.
class HelperSpritesGl : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    const char* assets = std::getenv("ORBIT_ASSETS");
    // Both an unset and an empty variable stop here. A fatal failure in SetUp also keeps the test
    // body from running, so it cannot meet a null starter.
    ASSERT_TRUE(assets && *assets);
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, assets));
    run.host().AttachTo(h.engine());
    starter = h.engine().CreateGameObject("starter")->AddComponent<Starter>();
  }

  // Declared before run, and so destroyed after it: the host goes while the engine it was attached
  // to still exists.
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
  vreltest::ServiceRun run;
  Starter* starter = nullptr;
};

TEST_F(HelperSpritesGl, LoadedImagesAreWholeTexturesAndMissingOnesThePlaceholder) {
  auto* ship = h.engine().CreateGameObject("ship")->AddComponent<engine::SpriteRenderer>();
  auto* none = h.engine().CreateGameObject("none")->AddComponent<engine::SpriteRenderer>();
  starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/ship_2.png", ship, nullptr));
  starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/none.png", none, nullptr));
  // The request ends in the frame after it starts, so two frames leave one to spare.
  h.RunFrames(2);
  ASSERT_TRUE(ship->sprite.texture);
  EXPECT_FALSE(ship->sprite.texture->IsPlaceholder());
  EXPECT_EQ(ship->sprite.rect.width, static_cast<float>(ship->sprite.texture->Width()));
  EXPECT_EQ(ship->sprite.rect.height, static_cast<float>(ship->sprite.texture->Height()));
  ASSERT_TRUE(none->sprite.texture);
  EXPECT_TRUE(none->sprite.texture->IsPlaceholder());

  engine::Sprite whole = Helper::TextureToSprite(ship->sprite.texture);
  EXPECT_EQ(whole.texture, ship->sprite.texture);
  EXPECT_EQ(whole.rect.x, 0);
  EXPECT_EQ(whole.rect.y, 0);
  EXPECT_EQ(whole.rect.width, ship->sprite.rect.width);
  EXPECT_EQ(whole.pivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(whole.pixelsPerUnit, 100);
  // Compares the texture itself and not just its size: the cache has to hand out the one the
  // renderer shows.
  EXPECT_EQ(vrel::TextureCache::GetInstance()->GetSprite("hero/ship_2.png").texture, ship->sprite.texture);
}

}  // namespace
