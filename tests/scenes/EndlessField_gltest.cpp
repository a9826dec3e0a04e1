// The endless field drawn headless after the pilot has climbed a few pieces. Set
// ORBIT_SCREENSHOT to keep the picture at that path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "level/LevelLoader.h"
#include "level/LevelPieceController.h"
#include "play/CircleController.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "scenes/PilotedPlay.h"
#include "support/GlTestContext.h"

using engine::Vector3;

namespace {

class EndlessFieldGlTest : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) {
      scene = orbit::MainScene::BuildGame(e);
      scene.level->SetShuffleSeed(5);
    });
    h.LoadScene(orbit::MainScene::kName);
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    GlTest::TearDown();
  }
  std::array<uint8_t, 4> AtWorld(const engine::Image& img, Vector3 world) {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    int x = std::clamp(static_cast<int>(s.x), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(s.y), 0, img.height - 1);
    return At(img, x, y);
  }

  enginetest::TempFolder temp;
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
  orbit::MainSceneObjects scene;
};

TEST_F(EndlessFieldGlTest, AfterAFewPiecesTheViewShowsCirclesWallsAndTheBackground) {
  scenetest::PilotedPlay play{h, scene};
  ASSERT_TRUE(play.Climb(4, 60 * 60)) << play.Where();
  // Until the camera has settled on the circle ridden.
  for (int i = 0; i < 600 && !(scene.arrow->circle && play.pilot.ShouldTap(*scene.arrow)); ++i) play.Step();
  h.RunFrames(30);
  engine::Image shot;
  engine::RenderSystem::Get().RequestCapture([&](const engine::Image& img) { shot = img; });
  h.Step();
  ASSERT_FALSE(shot.Empty());
  if (const char* keep = std::getenv("ORBIT_SCREENSHOT")) {
    EXPECT_TRUE(shot.SavePng(keep));
    engine::Log(std::string("screenshot kept: ") + keep);
  }
  engine::Camera* camera = engine::Camera::main();
  engine::Rect view = camera->ViewRect();
  ASSERT_GT(camera->transform().position().y, 30);

  // Every circle in view shows its light rings across the dark sky.
  auto brightness = [](const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; };
  int circlesInView = 0;
  for (const auto& piece : scene.level->loadedLevelPieces)
    for (const auto& circle : piece->circles) {
      Vector3 c = circle->transform().position();
      if (!circle->gameObject()->activeInHierarchy() || !view.Contains({c.x, c.y})) continue;
      ++circlesInView;
      float r = circle->Radius();
      int brightest = 0;
      for (int i = 0; i <= 20; ++i) brightest = std::max(brightest, brightness(AtWorld(shot, c + Vector3{r * (i / 10.f - 1), 0, 0})));
      EXPECT_GT(brightest, 450) << "circle at " << c.x << "," << c.y;
    }
  EXPECT_GE(circlesInView, 2);
  // The walls' warm stripes down both sides.
  for (float side : {-1.f, 1.f}) {
    int warm = 0;
    for (int i = 0; i < 40; ++i) {
      // Across the wall's width: its stripes are bands a few pixels wide on a small screen,
      // and one column can fall inside a dark band all the way down.
      bool hit = false;
      for (float dx : {-0.2f, -0.1f, 0.f, 0.1f, 0.2f}) {
        auto p = AtWorld(shot, {side * (orbit::MainScene::kWallX + dx), view.y + view.height * i / 40.f, 0});
        hit |= p[0] > p[2] + 100;
      }
      warm += hit ? 1 : 0;
    }
    EXPECT_GT(warm, 8) << "side " << side;
  }
  // The backgrounds cover the view: the clear colour shows nowhere.
  engine::Color clear = camera->backgroundColor;
  std::array<uint8_t, 4> bare{static_cast<uint8_t>(clear.r * 255 + 0.5f), static_cast<uint8_t>(clear.g * 255 + 0.5f),
                              static_cast<uint8_t>(clear.b * 255 + 0.5f), 255};
  int showing = 0;
  for (int y = 0; y < shot.height; y += 8)
    for (int x = 0; x < shot.width; x += 8) showing += engine::ColorNear(At(shot, x, y), bare, 4) ? 1 : 0;
  EXPECT_EQ(showing, 0);
}

}  // namespace
