// Locked planes and environments say what they still need (450x800, English and Chinese):
// the progress to go, in the game-over line's percent, drawn under each lock.
// Set ORBIT_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "progress/GameData.h"
#include "scenes/ShapedScene.h"
#include "screens/UIController.h"
#include "support/GlTestContext.h"
#include "vrellib/GameIO.h"

namespace {

// Counts the pixels in box with strong red, fair green and weak blue. White is left out because
// its blue is 255. The box is cut to the picture first, so a caption partly off the screen never
// reads outside the image.
int GoldIn(const engine::Image& frame, engine::Rect box) {
  int n = 0;
  for (int y = std::max(0, int(box.y)); y < std::min(frame.height, int(box.y + box.height)); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(frame.width, int(box.x + box.width)); ++x) {
      const auto p = engine::GlTest::At(frame, x, y);
      n += p[0] > 200 && p[1] > 150 && p[2] < 140;
    }
  return n;
}

// Gives one entry per child of locks, in child order, so entry i belongs to choice i. A
// switched-off lock gives "". An active one must have a "need" child with a Text, since neither
// lookup is checked.
std::vector<std::string> Captions(engine::RectTransform* locks) {
  std::vector<std::string> out;
  for (engine::GameObject* slot : locks->transform().children())
    out.push_back(slot->activeSelf() ? slot->transform().Find("need")->gameObject()->GetComponent<engine::Text>()->text
                                     : "");
  return out;
}

TEST(LockCaptions, LockedChoicesShowTheProgressTheyStillNeed) {
  struct Case {
    const char* language;
    int progress;  // before the game that ends here, which adds 1
    std::vector<std::string> planes, effects;
  };
  // The game that ends adds 1, so the first case counts 140: 60 more makes 200, and the next
  // planes need 300, 400 and 500. The second counts 620: 80 more makes 700, then 800 and 900.
  for (const Case& c : {Case{"en", 139, {"", "", "60%\nmore", "160%\nmore", "260%\nmore", "360%\nmore"}, {}},
                        Case{"zh", 619, {"", "", "", "", "", ""}, {"", "", "还差\n80%", "还差\n180%", "还差\n280%"}}}) {
    SCOPED_TRACE(c.language);
    scenetest::ShapedScene run{{450, 800}, c.language};
    ASSERT_TRUE(run.Ready());
    // The progress is stored before the instance is dropped, and both come before the Failed
    // state, so that the ending game adds its 1 to this number.
    vrel::GameIO::SetInt(orbit::GameData::progress_key, c.progress);
    orbit::GameData::ResetInstance();
    run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
    run.h.RunSeconds(3);
    run.ui->OnShowSelectScreen();
    run.h.RunSeconds(0.6f);
    orbit::UIController* ui = run.ui;
    ASSERT_NE(ui->plane_locks.Get(), nullptr);
    EXPECT_EQ(Captions(ui->plane_locks.Get()), c.planes);
    engine::Image planes = run.Frame();
    run.Keep(planes, std::string("locks_planes_") + c.language);
    for (size_t i = 0; i < c.planes.size(); ++i) {
      // An empty caption means a switched-off lock, which has no text to look for in the picture.
      if (c.planes[i].empty()) continue;
      engine::Transform* need = ui->plane_locks->transform().GetChild(static_cast<int>(i))->Find("need");
      EXPECT_GT(GoldIn(planes, need->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect()), 40)
          << "plane " << i << "'s caption is not drawn";
    }
    // The first case lists no effects and ends here; only the second goes on to the next page.
    if (c.effects.empty()) continue;
    ui->OnClickSelectNext();
    run.h.RunSeconds(0.2f);
    ASSERT_TRUE(ui->effect_locks->gameObject()->activeInHierarchy());
    EXPECT_EQ(Captions(ui->effect_locks.Get()), c.effects);
    engine::Image effects = run.Frame();
    run.Keep(effects, std::string("locks_effects_") + c.language);
    // Child 2 is the first effect with a caption in this case; 0 and 1 are empty.
    engine::Transform* need = ui->effect_locks->transform().GetChild(2)->Find("need");
    EXPECT_GT(GoldIn(effects, need->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect()), 40);
    ui->OnClickSelectNext();
    EXPECT_FALSE(ui->effect_locks->gameObject()->activeSelf()) << "the effect locks over the planes";
  }
}

}  // namespace
