/*
 * Checks how shader names become file paths under the asset root and that a name which could leave
 * the shaders folder yields an empty path. Find turns such a name into a null shader, logging it
 * on the first request only.
 */
#include "engine/gfx/ShaderStore.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(ShaderStore, NamesMapIntoTheShadersFolderAndNowhereElse) {
  ShaderStore store("/data/assets");
  EXPECT_EQ(store.PathFor("Vrel/GrayEffect"), "/data/assets/shaders/Vrel/GrayEffect.frag");
  EXPECT_EQ(ShaderStore("rel/").PathFor("Blur"), "rel/shaders/Blur.frag");
  for (const char* bad : {"", "../secret", "Vrel/../../x", "/etc/passwd", "Vrel/", "a//b",
                          "a\\b", "./x", "x;rm"})
    EXPECT_EQ(store.PathFor(bad), "") << bad;
}

TEST(ShaderStore, RejectedNameIsLoggedOnceAndGivesNoShader) {
  ShaderStore store("/nowhere");
  LogCapture log;
  EXPECT_EQ(store.Find("../x"), nullptr);
  EXPECT_EQ(store.Find("../x"), nullptr);
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

}  // namespace
}  // namespace engine
