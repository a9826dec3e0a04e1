// The goals panel as the main scene builds it: the crash count line and each goal's tick
// from the stored figures at their bounds, read afresh at each opening; the unfolding and
// closing animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/PlayFixture.h"
#include "play/ScoreManager.h"
#include "progress/AchieveController.h"
#include "scenes/GoalsPanel.h"
#include "vrellib/GameIO.h"

namespace {

using orbit::AchieveController;

// The panel is built by the scene's callback, so the pointer is null until the constructor has
// loaded the scene. Tests then open it by activating it.
class GoalsTest : public playtest::PlayTest {
 protected:
  GoalsTest() {
    h.engine().RegisterScene("Goals", [this](engine::Engine& e) {
      e.CreateGameObject("ScoreManager")->AddComponent<orbit::ScoreManager>();
      engine::GameObject* canvas = e.CreateGameObject("Canvas");
      canvas->AddComponent<engine::RectTransform>();
      canvas->AddComponent<engine::Canvas>();
      panel = orbit::GoalsPanel::Build(e, canvas);
    });
    h.LoadScene("Goals");
  }
  AchieveController& goals() { return *panel->GetComponent<AchieveController>(); }
  engine::GameObject* body() { return panel->transform().GetChild(0)->gameObject(); }
  // Opens the panel on these stored figures and reads the ticks, row by row.
  std::vector<bool> Open(int bestScore, int bestRank, int dieTimes) {
    // The figures are stored before the panel is activated, because it reads them only at that
    // moment.
    vrel::GameIO::SetInt(orbit::ScoreManager::_bestScore, bestScore);
    vrel::GameIO::SetInt("best_rank", bestRank);
    vrel::GameIO::SetInt("die_times", dieTimes);
    // The panel may still be open from an earlier call. Switching it off first makes the next line
    // a real opening, with the figures read again.
    panel->SetActive(false);
    panel->SetActive(true);
    std::vector<bool> ticks;
    const engine::Transform& rows = goals().contain->transform();
    // Rows come in the order of the goals, and the tick is looked up under each row's first child.
    for (int k = 0; k < rows.childCount(); ++k)
      ticks.push_back(rows.GetChild(k)->GetChild(0)->Find(AchieveController::kCheckmarkName)->gameObject()->activeSelf());
    return ticks;
  }

  engine::GameObject* panel = nullptr;
};

TEST_F(GoalsTest, EachGoalAtItsBounds) {
  struct Case {
    int bestScore, bestRank, dieTimes;
    std::vector<bool> ticks;  // rows 0..5: score 100, rank 20, crashes 250, score 200, rank 5, crashes 1000
  };
  // Scores and crashes count from their target upwards, ranks from theirs downwards: rank 21
  // misses the goal of 20 and rank 20 meets it. The cases stand one short of each bound, on it and
  // far beyond.
  const Case cases[] = {
      {0, 100, 0, {false, false, false, false, false, false}},  // a fresh install
      {99, 21, 249, {false, false, false, false, false, false}},
      {100, 20, 250, {true, true, true, false, false, false}},
      {199, 6, 999, {true, true, true, false, false, false}},
      {200, 5, 1000, {true, true, true, true, true, true}},
      {5000, 1, 100000, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bestScore) + " " + std::to_string(c.bestRank) + " " + std::to_string(c.dieTimes));
    EXPECT_EQ(Open(c.bestScore, c.bestRank, c.dieTimes), c.ticks);
    EXPECT_EQ(goals().die_text->text, "die: " + std::to_string(c.dieTimes));
  }
}

TEST_F(GoalsTest, AFreshInstallReadsDieZeroAndTheTargetsAreTheSix) {
  panel->SetActive(true);
  EXPECT_EQ(goals().die_text->text, "die: 0");
  // Keys run from 1 while the rows run from 0, so key 4 holds the 200 points of row 3.
  EXPECT_EQ(goals().condict, (std::map<int, int>{{1, 100}, {2, 20}, {3, 250}, {4, 200}, {5, 5}, {6, 1000}}));
  EXPECT_EQ(AchieveController::DieLine(12), "die: 12");
  EXPECT_FALSE(AchieveController::Reached(4, 1, 1000, 1, 1000)) << "an unknown kind is never reached";
}

TEST_F(GoalsTest, ValuesAreReadAtOpeningNotWhileOpen) {
  Open(0, 100, 3);
  vrel::GameIO::SetInt("die_times", 4);
  // Five frames pass with 4 already stored, and the line still shows the 3 read at opening.
  h.RunFrames(5);
  EXPECT_EQ(goals().die_text->text, "die: 3");
  EXPECT_EQ(Open(0, 100, 4).size(), 6u);
  EXPECT_EQ(goals().die_text->text, "die: 4");
}

// Only the width is animated. Opening widens the body from 0, and closing starts from full width
// even when the opening was not done.
TEST_F(GoalsTest, UnfoldsSidewaysAndClosingFromMidOpeningShrinksFromFullSize) {
  panel->SetActive(true);
  EXPECT_FLOAT_EQ(body()->transform().localScale().x, 0);
  h.RunSeconds(0.2f, kDt);
  const float half = body()->transform().localScale().x;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 1);
  EXPECT_FLOAT_EQ(body()->transform().localScale().y, 1);
  goals().OnClickClose();
  // Checked before any frame has run: the close call itself sets the width to 1, dropping the
  // half-open value.
  EXPECT_FLOAT_EQ(body()->transform().localScale().x, 1);
  h.RunSeconds(0.2f, kDt);
  EXPECT_LT(body()->transform().localScale().x, 1);
  // The panel stays active while it shrinks and is switched off only at the end, between 0.2 and
  // 0.5 s after the close.
  EXPECT_TRUE(panel->activeSelf());
  h.RunSeconds(0.3f, kDt);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
