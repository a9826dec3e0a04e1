// The revive panel drawn over the main scene: the world dimmed behind it, the green watch
// button, the orange count-down ring. Set ORBIT_SCREENSHOT to keep the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/ui/RectTransform.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "scenes/ReviveOfferPanel.h"
#include "support/GlTestContext.h"

namespace {

// Sum of red, green and blue, from 0 to 765; alpha is left out.
int Brightness(const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

// Compares the same scene with the panel hidden and shown. The panel is added by the fixture's own
// scene builder, and panel stays null until LoadScene has run it.
class ReviveOfferPanelGlTest : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) {
      // Populate has to come first: the panel is built under the Canvas object, which is looked up
      // by name in the finished scene.
      orbit::MainScene::Populate(e);
      panel = orbit::ReviveOfferPanel::Build(e, e.Find("Canvas"));
    });
    h.LoadScene(orbit::MainScene::kName);
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    GlTest::TearDown();
  }
  // Asks for a capture, then steps once so that the picture is delivered before shot is returned.
  // Each call therefore also moves the game on by one frame.
  engine::Image Frame() {
    engine::Image shot;
    engine::RenderSystem::Get().RequestCapture([&](const engine::Image& img) { shot = img; });
    h.Step();
    return shot;
  }
  // The path is relative to the panel and must name a child with a RectTransform, since neither
  // lookup is checked for null.
  engine::Rect ScreenRect(const char* path) {
    return panel->transform().Find(path)->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
  }
  // Clamping keeps a sample at the very edge inside the picture: x equal to the width reads the
  // last column.
  std::array<uint8_t, 4> Pixel(const engine::Image& img, float x, float y) {
    return At(img, std::clamp(static_cast<int>(x), 0, img.width - 1), std::clamp(static_cast<int>(y), 0, img.height - 1));
  }

  enginetest::TempFolder temp;
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
  engine::GameObject* panel = nullptr;
};

TEST_F(ReviveOfferPanelGlTest, DimsTheWorldAndShowsTheGreenWatchButtonAndTheRing) {
  h.RunFrames(3);
  // Taken while the panel is still inactive, as the reference for the dimming check.
  engine::Image before = Frame();
  panel->SetActive(true);
  h.RunFrames(2);
  engine::Image shot = Frame();
  ASSERT_FALSE(shot.Empty());
  if (const char* keep = std::getenv("ORBIT_SCREENSHOT")) {
    EXPECT_TRUE(shot.SavePng(keep));
    engine::Log(std::string("screenshot kept: ") + keep);
  }
  // Below the panel, the start circle's world shows through the backdrop, darker.
  engine::Rect contain = ScreenRect("contain");
  // Halfway between the bottom of the screen and the panel's lower edge: with contain.y at 200 the
  // sample is at y 100, clear of the panel itself.
  float x = contain.x + contain.width / 2, y = contain.y / 2;
  // The pixel must lose about a quarter of its brightness: 200 before allows at most 150 after.
  // The added 1 lets a pixel that was black already pass, as 0 < 1.
  EXPECT_LT(Brightness(Pixel(shot, x, y)), Brightness(Pixel(before, x, y)) * 3 / 4 + 1);
  // The watch button's face, between its rounded end and the icon.
  engine::Rect btn = ScreenRect("contain/btn");
  auto face = Pixel(shot, btn.x + btn.width * 0.07f, btn.y + btn.height * 0.5f);
  EXPECT_GT(face[1], face[0] + 60);
  EXPECT_GT(face[1], face[2] + 30);
  // The full ring: orange somewhere down through its top.
  engine::Rect ring = ScreenRect("contain/TimeRing");
  int orange = 0;
  // Walks down from the ring's top edge through the first 12 percent of its height and keeps the
  // largest lead of red over blue. One orange sample is enough, so the exact thickness and inset
  // of the ring do not matter.
  for (float t = 0; t <= 0.12f; t += 0.01f) {
    auto p = Pixel(shot, ring.x + ring.width / 2, ring.y + ring.height * (1 - t));
    orange = std::max(orange, int(p[0]) - int(p[2]));
  }
  EXPECT_GT(orange, 80);
}

}  // namespace
