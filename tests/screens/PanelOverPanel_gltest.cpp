// A panel opened over another panel hides what is under it (450x800): the goals over the
// game-over screen, a dialog over the pause screen. Each is drawn with the texts beneath
// and without them; where the top panel lies, the two pictures are the same.
// Set ORBIT_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/DialogPopup.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "scenes/ShapedScene.h"
#include "support/GlTestContext.h"

namespace {

// The largest channel difference of the two pictures inside box, less a margin at its edge.
int Worst(const engine::Image& a, const engine::Image& b, engine::Rect box) {
  int worst = 0;
  for (int y = std::max(0, int(box.y) + 8); y < std::min(a.height, int(box.y + box.height) - 8); ++y)
    for (int x = std::max(0, int(box.x) + 8); x < std::min(a.width, int(box.x + box.width) - 8); ++x) {
      auto p = engine::GlTest::At(a, x, y), q = engine::GlTest::At(b, x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
    }
  return worst;
}

engine::Rect Intersect(engine::Rect a, engine::Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void HideTexts(engine::GameObject* under) {
  for (engine::Text* t : under->GetComponentsInChildren<engine::Text>()) t->gameObject()->SetActive(false);
}

TEST(PanelOverPanel, TheGoalsHideTheGameOverTexts) {
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  run.h.RunSeconds(3);
  run.ui->AcheScreen->SetActive(true);
  run.h.RunSeconds(1);
  const engine::Image with = run.Frame();
  run.Keep(with, "goals_over_game_over");
  engine::GameObject* block = run.ui->score.Get();
  HideTexts(block);
  const engine::Image without = run.Frame();
  engine::Transform* body = run.ui->AcheScreen->transform().Find("body");
  ASSERT_NE(body, nullptr);
  const engine::Rect box = Intersect(body->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect(),
                                     block->GetComponent<engine::RectTransform>()->ScreenRect());
  ASSERT_GT(box.width * box.height, 0);
  EXPECT_LE(Worst(with, without, box), 6) << "the game-over texts show through the goals";
}

TEST(PanelOverPanel, ADialogHidesThePauseScreen) {
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  run.ui->ShowPauseScreen();
  run.h.RunSeconds(0.5f);
  auto popup = engine::DialogPopup::Create("Quit?", "Leave the game?");
  popup->AddButton("Yes", [] {});
  popup->AddButton("No", [] {});
  popup->Show();
  run.h.RunSeconds(0.5f);
  const engine::Image with = run.Frame();
  run.Keep(with, "dialog_over_pause");
  HideTexts(run.ui->pausedScreen.Get());
  const engine::Image without = run.Frame();
  const engine::Rect panel = engine::Dialogs::Current().PanelRect();
  ASSERT_GT(panel.width * panel.height, 0);
  EXPECT_LE(Worst(with, without, panel), 6) << "the pause screen shows through the dialog";
}

}  // namespace
