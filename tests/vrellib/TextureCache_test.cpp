/*
 * Takes one sprite cache through adds, lookups and removals in a fixed order, each step relying on
 * the entries left by the last, and resets the shared instance before and after so no entry leaks
 * into another test.
 */
#include "vrellib/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::LogCapture;
using vrel::TextureCache;

namespace {

TEST(TextureCache, TheFirstSpriteOfAKeyStaysAndAbsentKeysGiveEmptySprites) {
  TextureCache::ResetInstance();
  TextureCache& cache = *TextureCache::GetInstance();
  engine::Sprite first;
  first.name = "first";
  engine::Sprite second;
  second.name = "second";
  EXPECT_TRUE(cache.AddSprite("bg/bg_1.png", first));
  {
    LogCapture log;
    EXPECT_FALSE(cache.AddSprite("bg/bg_1.png", second));
    EXPECT_EQ(log.Count(), 1);
  }
  EXPECT_EQ(cache.GetSprite("bg/bg_1.png").name, "first");
  {
    LogCapture log;
    EXPECT_EQ(cache.GetSprite("bg/bg_9.png").rect.width, 0);
    EXPECT_EQ(log.Count(), 1);
  }
  // Removing an absent key must do no harm, and a real removal must free the key for the second
  // sprite.
  cache.RemoveSprite("bg/bg_9.png");
  cache.RemoveSprite("bg/bg_1.png");
  EXPECT_FALSE(cache.IsContains("bg/bg_1.png"));
  EXPECT_TRUE(cache.AddSprite("bg/bg_1.png", second));
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  TextureCache::ResetInstance();
}

}  // namespace
