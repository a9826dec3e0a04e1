// The goals panel drawn over the main scene: with three goals reached their ticks show
// green on their badges. Set ORBIT_SHOTS to a folder to keep the picture as goals.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "engine/ui/RectTransform.h"
#include "play/PlayFixture.h"
#include "play/ScoreManager.h"
#include "progress/AchieveController.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"
#include "vrellib/GameIO.h"

namespace {

// Opens the goals panel in a full main scene drawn into a real GL window. Member order matters:
// temp comes before services, which takes its path as the data folder, and members are destroyed
// in reverse, so the harness goes first and the folder last.
class GoalsPanelGlTest : public engine::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    // Rendering is attached before the scene loads. ASSERT stops the set-up here, so no scene is
    // built when the renderer could not start.
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::MainScene::kName, orbit::MainScene::Build);
    h.LoadScene(orbit::MainScene::kName);
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    GlTest::TearDown();
  }
  enginetest::TempFolder temp;
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
};

TEST_F(GoalsPanelGlTest, ReachedGoalsShowTheirTicks) {
  // The three records are written before OnAchive opens the panel, and the test expects them to
  // satisfy the first three rows and no later one.
  vrel::GameIO::SetInt(orbit::ScoreManager::_bestScore, 120);
  vrel::GameIO::SetInt("best_rank", 12);
  vrel::GameIO::SetInt("die_times", 260);
  orbit::UIController* ui = orbit::UIController::Instance();
  ASSERT_NE(ui, nullptr);
  ui->OnAchive();
  h.RunSeconds(0.6f);
  engine::Image frame;
  // The callback copies the picture out during the next Step, so that Step has to run while frame
  // is still in scope. If no capture arrives, frame stays empty and the ASSERT below ends the
  // test.
  engine::RenderSystem::Get().RequestCapture([&frame](const engine::Image& img) { frame = img; });
  h.Step();
  ASSERT_FALSE(frame.Empty());
  if (const char* dir = std::getenv("ORBIT_SHOTS")) frame.SavePng(std::string(dir) + "/goals.png");
  auto* goals = ui->AcheScreen->GetComponent<orbit::AchieveController>();
  const engine::Transform& rows = goals->contain->transform();
  for (int k = 0; k < rows.childCount(); ++k) {
    // The tick is found by name under the first child of the row, whether the row is reached or
    // not, so the unreached rows are tested as well.
    engine::Transform* tick = rows.GetChild(k)->GetChild(0)->Find(orbit::AchieveController::kCheckmarkName);
    EXPECT_EQ(tick->gameObject()->activeSelf(), k < 3) << k;
    // A shown tick is the green disc, drawn on the screen where it sits.
    const engine::Rect r = tick->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    const auto p = At(frame, static_cast<int>(r.x + r.width * 0.8f), static_cast<int>(r.y + r.height * 0.5f));
    // Green must beat red by more than 40 and beat blue at all. A pixel of 60,180,90 passes since
    // 180 > 100 and 180 > 90; a grey of 120,120,120 fails. Rows from the fourth on must fail this
    // too.
    const bool green = p[1] > p[0] + 40 && p[1] > p[2];
    EXPECT_EQ(green, k < 3) << k << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
}

}  // namespace
