// The desktop share's toast on the game-over screen (450x800, English and Chinese): it sits
// on a dark plate clear of every button, so neither the text nor the Replay button is lost.
// Set ORBIT_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "scenes/ShapedScene.h"
#include "support/GlTestContext.h"

namespace {

bool Overlap(engine::Rect a, engine::Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool IsReplayOrange(std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] > 140 && p[1] < 215 && p[2] < 110; }

int ReplayOrange(const engine::Image& frame) {
  int n = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) n += IsReplayOrange(engine::GlTest::At(frame, x, y));
  return n;
}

TEST(ShareToast, SitsOnAPlateClearOfTheButtons) {
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    scenetest::ShapedScene run{{450, 800}, language};
    ASSERT_TRUE(run.Ready());
    run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
    run.h.RunSeconds(3);
    const engine::Image gameOver = run.Frame();
    ASSERT_GT(ReplayOrange(gameOver), 5000) << "no Replay button drawn";

    run.ui->OnShare();
    engine::GameObject* toast = nullptr;
    for (int i = 0; i < 120 && !toast; ++i) {
      run.h.Step();
      toast = run.h.engine().Find("__temp");
    }
    ASSERT_NE(toast, nullptr) << "no toast";
    run.h.RunSeconds(1);  // most of its growth
    const engine::Image shot = run.Frame();
    run.Keep(shot, std::string("share_toast_") + language);

    auto texts = toast->GetComponentsInChildren<engine::Text>();
    ASSERT_EQ(texts.size(), 1u);
    const engine::Rect box = texts[0]->GetComponent<engine::RectTransform>()->ScreenRect();
    for (engine::Button* b : run.h.engine().FindObjectsOfType<engine::Button>()) {
      if (!b->isActiveAndEnabled()) continue;
      const engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect();
      if (r.width < 1 || r.height < 1) continue;
      EXPECT_FALSE(Overlap(box, r)) << "the toast covers " << b->gameObject()->name();
    }
    const engine::Rect plate = texts[0]->transform().parent()->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_TRUE(plate.x >= 0 && plate.x + plate.width <= 450) << "the plate runs off the screen";
    // Inside the text's box: white glyphs on the dark plate, nothing of what lies beneath.
    int dark = 0, orange = 0, all = 0;
    for (int y = std::max(0, int(box.y)); y < std::min(shot.height, int(box.y + box.height)); ++y)
      for (int x = std::max(0, int(box.x)); x < std::min(shot.width, int(box.x + box.width)); ++x) {
        const auto p = engine::GlTest::At(shot, x, y);
        ++all;
        dark += p[0] + p[1] + p[2] < 120;
        orange += IsReplayOrange(p);
      }
    ASSERT_GT(all, 0);
    EXPECT_EQ(orange, 0) << "the Replay button shows through the toast";
    EXPECT_GT(dark, all / 2) << "no plate behind the text";
    EXPECT_GT(ReplayOrange(shot), ReplayOrange(gameOver) * 95 / 100) << "the toast covers the Replay button";
  }
}

// The engine's own toast (the revive offer's "no video", a link opened) on the game-over
// screen: its plate covers none of the buttons either.
TEST(ShareToast, TheEngineToastIsClearOfTheButtonsToo) {
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  run.h.RunSeconds(3);
  engine::Dialogs::Current().ShowToast("No video available right now");
  run.h.RunSeconds(0.3f);
  run.Keep(run.Frame(), "engine_toast");
  const engine::Rect plate = engine::Dialogs::Current().ToastRect();
  ASSERT_GT(plate.width * plate.height, 0);
  int buttons = 0;
  for (engine::Button* b : run.h.engine().FindObjectsOfType<engine::Button>()) {
    if (!b->isActiveAndEnabled()) continue;
    const engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect();
    if (r.width < 1 || r.height < 1) continue;
    ++buttons;
    EXPECT_FALSE(Overlap(plate, r)) << "the toast covers " << b->gameObject()->name();
  }
  EXPECT_GT(buttons, 3);
}

}  // namespace
