// The start-up scene makes every shader and texture of the main scene ready behind the
// logo: nothing is compiled or uploaded for the first time once the game runs, through a
// crash, its revive offer, the game-over screen and every colour effect; no glyph is
// rasterised after the main scene's load frame.
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/render/Assets.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/internal/TextureStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "engine/gfx/UiFont.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"
#include "scenes/MainScenePreload.h"
#include "screens/UIController.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"
#include "vrellib/AdsManager.h"

namespace {

class StartUpPrepareGlTest : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    vrel::AdsManager::ResetInstance();
    services.AttachTo(h.engine());
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::LogoScene::kName, [](engine::Engine& e) { orbit::LogoScene::Build(e); });
    h.engine().RegisterScene(orbit::MainScene::kName, orbit::MainScene::Build);
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    vrel::AdsManager::ResetInstance();
    GlTest::TearDown();
  }
  void RunSeconds(float s) { h.RunSeconds(s, 1.f / 60.f); }

  enginetest::TempFolder temp;
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
};

TEST_F(StartUpPrepareGlTest, TheMainSceneFindsEveryShaderAndTextureReady) {
  engine::RenderSystem& rs = engine::RenderSystem::Get();
  EXPECT_FALSE(orbit::MainScenePreload::Shaders().empty());
  EXPECT_FALSE(orbit::MainScenePreload::Textures().empty());
  h.LoadScene(orbit::LogoScene::kName);
  h.RunFrames(2);
  const size_t shaders = rs.shaders()->Size();
  EXPECT_GE(rs.textures()->Size(), orbit::MainScenePreload::Textures().size());
  EXPECT_EQ(shaders, orbit::MainScenePreload::Shaders().size() + orbit::MainScenePreload::MaskShaders().size());

  for (int i = 0; i < 600 && h.engine().activeSceneName() != orbit::MainScene::kName; ++i) h.Step();
  ASSERT_EQ(h.engine().activeSceneName(), orbit::MainScene::kName);
  const size_t loadsOnFrames = rs.textures()->LoadsOnFrame();
  const size_t textures = rs.textures()->Size();
  EXPECT_FALSE(rs.textures()->Has(engine::Assets::PathOf(orbit::LogoScene::kLogoImage))) << "the logo let go";
  RunSeconds(1);
  // Every text of the scene, the digits and the composed lines' words are in the atlas now.
  engine::Font& font = engine::UiFont::Get();
  const int glyphs = font.RasterisedCount();
  const int pages = font.AtlasPageCount();
  auto* arrow = h.engine().FindObjectOfType<orbit::ArrowController>();
  ASSERT_NE(arrow, nullptr);
  arrow->SetArrowState(orbit::ArrowController::State::DEAD);
  RunSeconds(4);  // the wipe and the revive offer
  orbit::GameManager::Instance()->SetGameState(orbit::GameManager::State::Failed);
  RunSeconds(3);  // the game-over screen
  EXPECT_EQ(font.RasterisedCount(), glyphs) << "a glyph was first rasterised during the game";
  EXPECT_EQ(font.AtlasPageCount(), pages);
  orbit::UIController* ui = orbit::UIController::Instance();
  ASSERT_NE(ui, nullptr);
  for (int effect = 0; effect < 5; ++effect) {
    ui->OnClickChangeEffect(effect);
    RunSeconds(0.5f);
  }
  ui->OnAchive();
  RunSeconds(0.5f);
  EXPECT_EQ(rs.textures()->Size(), textures) << "an image was first loaded during the game";
  EXPECT_EQ(rs.textures()->LoadsOnFrame(), loadsOnFrames) << "an image was loaded on a frame of the game";
  EXPECT_EQ(rs.shaders()->Size(), shaders) << "a shader was first compiled during the game";
}

}  // namespace
