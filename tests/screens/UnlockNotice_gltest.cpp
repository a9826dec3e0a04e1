// The unlock notice on the game-over screen (450x800): large gold letters on a dark plate,
// over the title and clear of the rank line, still fully there two seconds on.
// Set ORBIT_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "scenes/ShapedScene.h"
#include "support/GlTestContext.h"

namespace {

bool Gold(std::array<uint8_t, 4> p) { return p[0] > 220 && p[1] > 170 && p[2] < 140; }

TEST(UnlockNotice, ReadsLargeGoldOnAPlateClearOfTheRankLine) {
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  run.h.RunSeconds(3);
  run.ui->ShowUnlockInfo(0);
  run.h.RunSeconds(2);
  const engine::Image shot = run.Frame();
  run.Keep(shot, "unlock_notice");

  engine::Text* text = run.ui->unlock_info_text.Get();
  ASSERT_TRUE(text->gameObject()->activeInHierarchy()) << "gone within two seconds";
  const engine::Rect box = text->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Rect rankLine = run.ui->curentRankText->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_TRUE(box.y > rankLine.y + rankLine.height || box.y + box.height < rankLine.y) << "over the rank line";
  int gold = 0, dark = 0, all = 0, top = -1, bottom = -1;
  for (int y = std::max(0, int(box.y)); y < std::min(shot.height, int(box.y + box.height)); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(shot.width, int(box.x + box.width)); ++x) {
      const auto p = engine::GlTest::At(shot, x, y);
      ++all;
      if (Gold(p)) {
        ++gold;
        if (top < 0) top = y;
        bottom = y;
      }
      dark += p[0] + p[1] + p[2] < 150;
    }
  ASSERT_GT(all, 0);
  EXPECT_GT(gold, 1500) << "no gold letters";
  EXPECT_GT(dark, all / 2) << "no dark plate behind them";
  EXPECT_GE(bottom - top, 21) << "letters under 21 pixels tall";
}

}  // namespace
