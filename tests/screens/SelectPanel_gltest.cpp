// The selection panel drawn over the game-over screen: nothing of the texts behind it shows
// through its backing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "support/GlTestContext.h"

namespace {

class SelectPanelGlTest : public engine::GlTest {
 protected:
  // The base set-up runs first because the window it provides is what the render system attaches
  // to here. The renderer is attached before the scene loads and takes its first frame. A failed
  // assertion in SetUp keeps the test body from running.
  void SetUp() override {
    GlTest::SetUp();
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    ASSERT_TRUE(engine::RenderSystem::Get().Attach(window_, playtest::AssetsDir()));
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) { scene = orbit::MainScene::Populate(e); });
    h.LoadScene(orbit::MainScene::kName);
    h.Step();
  }
  void TearDown() override {
    playtest::DropProcessRecords();
    GlTest::TearDown();
  }
  // The callback fills a local by reference, so the capture has to arrive within the one Step
  // below. If it does not, the image comes back empty, and the caller checks for that.
  engine::Image Frame() {
    engine::Image shot;
    engine::RenderSystem::Get().RequestCapture([&](const engine::Image& img) { shot = img; });
    h.Step();
    return shot;
  }

  enginetest::TempFolder temp;
  // Members are built in this order and destroyed in reverse: the services need the folder's path,
  // and the folder outlives both them and the harness.
  engine::ServiceHost services{
      engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .openUrls = false}};
  engine::Harness h{engine::GlTestContext::kWidth, engine::GlTestContext::kHeight};
  orbit::MainSceneObjects scene;
};

TEST_F(SelectPanelGlTest, TheGameOverTextsDoNotShowThroughTheSelectionPanel) {
  orbit::UIController* ui = orbit::UIController::Instance();
  ASSERT_NE(ui, nullptr);
  scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  h.RunSeconds(3);  // the game-over screen with its counts done
  ui->OnShowSelectScreen();
  h.RunSeconds(0.5f);
  engine::Image with = Frame();
  engine::GameObject* block = ui->score.Get();
  // Only the texts go; the block itself stays active, so its rectangle can still be read below.
  for (engine::Text* text : block->GetComponentsInChildren<engine::Text>()) text->gameObject()->SetActive(false);
  engine::Image without = Frame();
  ASSERT_FALSE(with.Empty());
  ASSERT_FALSE(without.Empty());
  if (const char* keep = std::getenv("ORBIT_SCREENSHOT")) EXPECT_TRUE(with.SavePng(keep));

  // Inside the game-over block, where its texts are, the panel above is all one sees.
  engine::Rect r = block->GetComponent<engine::RectTransform>()->ScreenRect();
  int worst = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(with.height, int(r.y + r.height)); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(with.width, int(r.x + r.width)); ++x) {
      auto a = At(with, x, y), b = At(without, x, y);
      // The worst single channel of any pixel decides. A channel that goes from 40 to 46 differs
      // by 6 and passes; 47 fails.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
    }
  EXPECT_LE(worst, 6) << "the texts show through by " << worst << " levels";
}

}  // namespace
