// The selection panel as the player sees it: the choice in force is marked, the page
// titles are clear of the close button, and a replay shows the HUD score as a first game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "screens/EffectController.h"
#include "screens/ScreensFixture.h"

using orbit::UIController;
using State = orbit::GameManager::State;

namespace {

// Frame step in seconds: the 0.45 s wait in Open is 45 frames.
constexpr float kDt = 0.01f;

class SelectPanelTest : public screenstest::ScreensTest {
 protected:
  // 900 points are enough for all the planes and effects to be offered, so the tests can press any
  // tile.
  void SetUp() override {
    SetProgress(900);
    Load();
    h.RunFrames(10, kDt);
  }
  // Waits until the panel has finished opening, so that later presses and measured rectangles meet
  // it at rest.
  void Open() {
    Press(ui->ship_btn.Get());
    h.RunSeconds(0.45f, kDt);
  }
  // Returns the index of each choice whose mark is visible, so two marks at once fail a test as
  // surely as none. A plane keeps its mark under its first child, an effect tile directly. Marks
  // on a hidden page do not count, so the page must be showing.
  static std::vector<int> Marked(engine::Transform& choices, bool underFirstChild) {
    std::vector<int> out;
    for (int i = 0; i < choices.childCount(); ++i) {
      engine::Transform* choice = choices.GetChild(i);
      if (underFirstChild) choice = choice->GetChild(0);
      engine::Transform* mark = choice->Find("Checkmark");
      if (mark && mark->gameObject()->activeInHierarchy()) out.push_back(i);
    }
    return out;
  }
  std::vector<int> MarkedPlanes() { return Marked(ui->plane_contain->transform(), true); }
  std::vector<int> MarkedEffects() { return Marked(ui->select_effect_contain->transform(), false); }
  // Where a centred, overflowing text draws, in screen pixels.
  static engine::Rect TextBox(const engine::Text* text, float scale) {
    engine::Rect r = text->rectTransform()->ScreenRect();
    const float w = text->preferredWidth() * scale;
    const float hgt = text->preferredHeight() * scale;
    const float x = r.x + (r.width - w) / 2;
    // Y grows upwards: UpperCenter text hangs from the top edge, r.y + r.height, and other
    // alignments are taken as vertically centred.
    const bool top = text->alignment == engine::TextAnchor::UpperCenter;
    return {x, top ? r.y + r.height - hgt : r.y + (r.height - hgt) / 2, w, hgt};
  }
  // The comparisons are strict, so boxes that only touch do not overlap: 0..10 and 10..20 are
  // clear of each other.
  static bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
};

TEST_F(SelectPanelTest, TheChosenPlaneAndTheEffectInForceAreMarked) {
  Open();
  EXPECT_EQ(MarkedPlanes(), std::vector<int>{0}) << "plane 1 by default";
  // Child 2 is plane 3, and its button sits on its first child. Choosing closes the panel, hence
  // the wait and the second Open.
  Press(ui->plane_contain->transform().GetChild(2)->GetChild(0)->gameObject()->GetComponent<engine::Button>());
  h.RunSeconds(0.4f, kDt);
  Open();
  EXPECT_EQ(MarkedPlanes(), std::vector<int>{2});

  Press(ui->select_next_btn.Get());
  EXPECT_EQ(MarkedEffects(), std::vector<int>{0}) << "no effect at the start";
  Press(ui->select_effect_contain->transform().GetChild(3)->gameObject()->GetComponent<engine::Button>());
  EXPECT_EQ(MarkedEffects(), std::vector<int>{3});
  // Tile 3 is marked at this point, so the mark has to move back to tile 0.
  ui->OnClickChangeEffect(7);
  EXPECT_EQ(MarkedEffects(), std::vector<int>{0}) << "a value outside the tiles is no effect";
}

TEST_F(SelectPanelTest, NeitherPageTitleIsUnderTheCloseButton) {
  Open();
  const float scale = ui->GetComponent<engine::Canvas>()->scaleFactor();
  engine::Rect close = ButtonAt("selectScreenUI/body/close")->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Text* planesTitle = ui->select_plane_contain->transform().Find("title")->gameObject()->GetComponent<engine::Text>();
  EXPECT_FALSE(Overlap(TextBox(planesTitle, scale), close)) << planesTitle->text;
  // The second title is measured once its own page is showing.
  Press(ui->select_next_btn.Get());
  const engine::Text* effectsTitle = ui->select_effect_contain->GetComponent<engine::Text>();
  ASSERT_EQ(effectsTitle->text, "Choose An Environment");
  engine::Rect box = TextBox(effectsTitle, scale);
  EXPECT_FALSE(Overlap(box, close)) << effectsTitle->text << " x " << box.x << ".." << box.x + box.width << " y " << box.y << ".." << box.y + box.height << " close x " << close.x << ".." << close.x + close.width << " y " << close.y << ".." << close.y + close.height << " scale " << scale;
}

TEST_F(SelectPanelTest, AReplayShowsTheScoreUnderThePromptAsTheFirstGameDoes) {
  EXPECT_TRUE(Active(ui->hud_score)) << "first game";
  EXPECT_TRUE(Active(ui->tapToBeginText));
  // A score other than 0, so a replay that kept it would be seen in the HUD. The 2.5 s below
  // outlast the delay before the game-over screen brings up the replay button.
  scene.scoreManager->_currentScore = 7;
  scene.gameManager->SetGameState(State::Failed);
  h.RunSeconds(2.5f, kDt);
  Press(ui->replayButton->GetComponent<engine::Button>());
  ASSERT_EQ(scene.gameManager->GameState(), State::Playing);
  EXPECT_TRUE(Active(ui->tapToBeginText));
  EXPECT_TRUE(Active(ui->hud_score));
  EXPECT_EQ(scene.scoreText->text, "0");
}

}  // namespace
