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
#include "play/ArrowController.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "scenes/ScriptedFlight.h"
#include "support/GlTestContext.h"

using engine::Vector3;

namespace {

int Brightness(const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

// The scripted flight drawn headless: a picture taken mid-flight shows the plane, its
// trail and both circles. Set ORBIT_SCREENSHOT to keep the picture at that path.
class MainSceneGlTest : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) { scene = orbit::MainScene::Populate(e); });
    h.LoadScene(orbit::MainScene::kName);
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    GlTest::TearDown();
  }
  // Pixel under a world point, counted from the bottom left.
  std::array<uint8_t, 4> AtWorld(const engine::Image& img, Vector3 world) {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    int x = std::clamp(static_cast<int>(s.x), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(s.y), 0, img.height - 1);
    return At(img, x, y);
  }
  // The brightest pixel along a vertical world segment.
  int BrightestAlong(const engine::Image& img, Vector3 from, Vector3 to) {
    int best = 0;
    for (int i = 0; i <= 20; ++i) best = std::max(best, Brightness(AtWorld(img, Vector3::Lerp(from, to, i / 20.f))));
    return best;
  }

  enginetest::TempFolder temp;
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
  orbit::MainSceneObjects scene;
};

TEST_F(MainSceneGlTest, AFrameMidFlightShowsThePlaneItsTrailAndTheCircles) {
  scenetest::ScriptedFlight flight{h, scene};
  ASSERT_TRUE(flight.Land());
  flight.PlaceSecond();
  h.RunFrames(20);
  ASSERT_TRUE(flight.TapAtLeftSide());
  h.RunFrames(9);
  engine::Image shot;
  engine::RenderSystem::Get().RequestCapture([&](const engine::Image& img) { shot = img; });
  flight.Frame();
  ASSERT_FALSE(shot.Empty());
  ASSERT_EQ(scene.arrow->ArrowState(), orbit::ArrowController::State::JUMPING);
  if (const char* keep = std::getenv("ORBIT_SCREENSHOT")) {
    EXPECT_TRUE(shot.SavePng(keep));
    engine::Log(std::string("screenshot kept: ") + keep);
  }

  Vector3 plane = scene.arrow->transform().position();
  Vector3 background = plane + Vector3{3, 0, 0};
  int dark = Brightness(AtWorld(shot, background));
  // The plane's light body, right of its centre line.
  EXPECT_GT(Brightness(AtWorld(shot, plane + Vector3{0.08f, -0.1f, 0})), dark + 300);
  // Fading copies of it behind, where nothing else is drawn.
  int trail = BrightestAlong(shot, plane - Vector3{0, 0.45f, 0}, plane - Vector3{0, 1.0f, 0});
  EXPECT_GT(trail, dark + 60);
  EXPECT_LT(BrightestAlong(shot, background - Vector3{0, 0.45f, 0}, background - Vector3{0, 1.0f, 0}), dark + 30);
  // Both circles: the cyan core at each centre.
  for (Vector3 c : {scene.startCircle->transform().position(), flight.second->transform().position()}) {
    auto core = AtWorld(shot, c);
    EXPECT_GT(core[2], 170) << "circle at " << c.x << "," << c.y;
    EXPECT_GT(core[1], 150) << "circle at " << c.x << "," << c.y;
    EXPECT_LT(core[0], 140) << "circle at " << c.x << "," << c.y;
  }
}

}  // namespace
