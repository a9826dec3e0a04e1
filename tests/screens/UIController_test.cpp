/*
 * Drives the screens of the loaded main scene frame by frame, through simulated presses and taps
 * or direct calls, and checks which panels, texts, pictures and stored values result. The fixture
 * supplies the frame runner `h`, the scene objects and the controller `ui`, which are used only
 * after Load(). Most tests share a set-up that also lets the plane land, while those that need a
 * setting or language in place beforehand load the scene themselves. The game-over tests crash a
 * running game with a chosen score and log every text written on the way, so order and timing can
 * be compared with lists. Several tests run a table of cases in one scene, so a case begins with
 * what the previous one left.
 */
#include "screens/UIController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/core/Log.h"
#include "engine/services/HostPlatform.h"
#include "engine/services/Settings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/ui/UiImage.h"
#include "play/ArrowController.h"
#include "screens/BaseEffect.h"
#include "play/GameManager.h"
#include "play/InputManager.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "progress/GameData.h"
#include "screens/EffectController.h"
#include "screens/ScreensFixture.h"
#include "support/AnalyticsLog.h"
#include "vrellib/GameIO.h"

using orbit::GameData;
using orbit::UIController;
using screenstest::ScreensTest;
using screenstest::TextLog;
using ArrowState = orbit::ArrowController::State;
using State = orbit::GameManager::State;

namespace {

// Small enough that a counting step of 0.05 s is five whole frames, so the timing checks can ask
// for 1e-3 s. Tests that only compare the order of texts may use longer frames.
constexpr float kDt = 0.01f;
// Somewhere on the play field that no button covers.
constexpr engine::Vector2 kField{360, 700};

// Builds the expected texts of one label: "Progress: " with {80, 94} and "%" gives "Progress: 80%"
// and "Progress: 94%".
std::vector<std::string> Prefixed(const std::string& prefix, std::vector<int> values, const std::string& suffix = "") {
  std::vector<std::string> out;
  for (int v : values) out.push_back(prefix + std::to_string(v) + suffix);
  return out;
}
// The last value is `to` only when the steps hit it: Range(0, 49, 7) ends at 49, but Range(0, 238,
// 10) would end at 230. The step must be positive, or the loop would not end.
std::vector<int> Range(int from, int to, int step) {  // from, from + step, ... while <= to
  std::vector<int> out;
  for (int v = from; v <= to; v += step) out.push_back(v);
  return out;
}
// Keeps order and repeats: {80, 94, 100, 0} joined with Range(0, 28, 4) holds two zeros in a row,
// which the expected progress lists rely on.
std::vector<int> Join(std::vector<std::vector<int>> parts) {
  std::vector<int> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Loads the scene with the default settings before each test body. A test that must write a
// setting first derives from ScreensTest directly, because here it would come too late.
class UIControllerTest : public ScreensTest {
 protected:
  void SetUp() override {
    Load();
    Settle();
  }
  // The plane lands on the start circle in the first frames of a game; a tap in that
  // frame would be ignored, and the landing scores.
  void Settle() { h.RunFrames(10, kDt); }

  // Ends the running game with this score after `progress` points of earlier games, then
  // runs the game-over screen to its end, recording every score, progress and unlock text.
  struct GameOver {
    // The logs hold a text again when it is written again unchanged: a score of 0 is expected as
    // two entries, both "Current: 0".
    TextLog score, progress, unlock;
    double failedAt = 0;
  };
  // Returns the logs with the time of the crash, so callers can measure delays from it. `seconds`
  // must cover the whole show: 380 + 240 takes about 7.8 s, made of 1.5 s of waiting, 0.4 s of
  // score, three fills with 1.5 s of hold and emptying each, and the counting between them.
  GameOver EndGame(int progress, int score, float dt, float seconds) {
    SetProgress(progress);
    // Landing scores points, so it has to be over before the score is set below, or those points
    // would be added to the wanted number.
    Settle();
    // The logs are attached before the crash so that the first text is caught. No frame runs
    // between here and the state change, so the time read here is the moment of the crash.
    GameOver run{TextLog(ui->currentScoreText.Get()), TextLog(ui->currentProgressText.Get()),
                 TextLog(ui->unlock_info_text.Get()), engine::Time::timeAsDouble()};
    scene.scoreManager->_currentScore = score;
    // The score is already in place, because the game-over screen counts up to the value it finds.
    scene.gameManager->SetGameState(State::Failed);
    // Polling after each frame ties an entry to the frame that wrote it. A text replaced within
    // the same frame would not be seen.
    for (float t = 0; t < seconds; t += dt) {
      h.Step(dt);
      run.score.Poll();
      run.progress.Poll();
      run.unlock.Poll();
    }
    return run;
  }
};

TEST_F(UIControllerTest, GameOverCountsTheScoreThenTheProgressStepByStep) {
  const std::string kCurrent = "Current: ", kProgress = "Progress: ";
  struct Case {
    const char* name;
    int before, score;
    std::vector<int> scores, progress;
  };
  // The steps in these lists are a seventh of the target, rounded down: 50 counts by 7, 240 by 34,
  // and a bar going to 100 by 14. The target is then written on its own, so a score of 20 shows 20
  // twice. The bar starts at the old progress modulo 100: 380 + 240 = 620 starts at 80, fills at
  // 400, 500 and 600, and ends at 20.
  const Case cases[] = {
      {"score 0 leaves the line at the progress before", 37, 0, {0, 0}, {37}},
      {"score 20", 0, 20, Join({Range(0, 20, 2), {20}}), Join({Range(0, 18, 2), {20}})},
      {"180 + 50 fills to 100 once", 180, 50, Join({Range(0, 49, 7), {50}}),
       Join({{80, 94, 100, 0}, Range(0, 28, 4), {30}})},
      {"380 + 240 fills three times, from 0 after the first", 380, 240, Join({Range(0, 238, 34), {240}}),
       Join({{80, 94, 100, 0}, Range(0, 98, 14), {100, 0}, Range(0, 98, 14), {100, 0}, Range(0, 18, 2), {20}})},
  };
  for (const Case& c : cases) {
    GameOver run = EndGame(c.before, c.score, kDt, 12);
    EXPECT_EQ(run.score.Texts(), Prefixed(kCurrent, c.scores)) << c.name;
    EXPECT_EQ(run.progress.Texts(), Prefixed(kProgress, c.progress, "%")) << c.name;
    // Stops here on an empty log, since front() below needs an entry. The 0.011 s allowed there is
    // one frame and a little rounding.
    ASSERT_FALSE(run.score.entries.empty()) << c.name;
    // Counting starts 1.5 s after the crash; every score step is 0.05 s.
    EXPECT_NEAR(run.score.entries.front().time - run.failedAt, 1.5, 0.011) << c.name;
    // Starts at 1 because each entry is compared with the one before it.
    for (size_t i = 1; i < run.score.entries.size(); ++i)
      EXPECT_NEAR(run.score.entries[i].time - run.score.entries[i - 1].time, 0.05, 1e-3) << c.name << " " << i;
    // Puts the game back in play, so the next case again ends a running game.
    scene.gameManager->SetGameState(State::Playing);
  }
}

// 180 + 50 crosses one hundred exactly once, so a single hold and a single emptying can be timed
// without a second fill in the way.
TEST_F(UIControllerTest, AFilledBarHoldsHalfASecondWithItsMessageThenEmptiesForASecond) {
  GameOver run = EndGame(180, 50, kDt, 6);
  // The offsets below are read with the same index, so the count has to be right before the loop:
  // four entries to the first 0, eight from 0 to 28, and the final 30.
  ASSERT_EQ(run.progress.entries.size(), 13u);
  const double start = run.progress.entries.front().time;
  // 80, 94, 100, 0, then 0, 4, ..., 28, 30.
  const double offsets[] = {0, 0.05, 0.10, 0.60, 1.60, 1.65, 1.70, 1.75, 1.80, 1.85, 1.90, 1.95, 2.00};
  // The hold is the gap from 100 at 0.10 to 0 at 0.60, the emptying the gap from that 0 to the
  // next at 1.60. From there each step takes 0.05 s again.
  for (size_t i = 0; i < run.progress.entries.size(); ++i)
    EXPECT_NEAR(run.progress.entries[i].time - start, offsets[i], 1e-3) << run.progress.entries[i].text;
  EXPECT_DOUBLE_EQ(start, run.score.entries.back().time) << "the progress starts as the score ends";
  ASSERT_EQ(run.unlock.entries.size(), 1u);
  EXPECT_EQ(run.unlock.entries[0].text, "Unlock A New Plane !!!");
  // Entry 2 is the 100, so the message has to appear in the very frame that fills the bar, not
  // after the hold.
  EXPECT_NEAR(run.unlock.entries[0].time, run.progress.entries[2].time, 1e-9) << "with the full bar";
}

// The message depends on the level reached, which is the total divided by 100. 480 + 240 = 720
// passes levels 5, 6 and 7 and so names a plane once and an environment twice.
TEST_F(UIControllerTest, UnlockMessagesNameAPlaneToLevelFiveAnEnvironmentToNineThenNothing) {
  const std::string kPlane = "Unlock A New Plane !!!", kEnvironment = "Unlock An Environment!!!";
  struct Case {
    int before, score;
    std::vector<std::string> messages;
  };
  // The cases sit on both sides of each limit: 510 is level 5 and 610 level 6, 910 is level 9 and
  // 1010 level 10. 60 + 10 fills no bar at all, while 1150 + 60 fills one and still says nothing.
  const Case cases[] = {
      {90, 20, {kPlane}},         {480, 30, {kPlane}},        {590, 20, {kEnvironment}},
      {890, 20, {kEnvironment}},  {990, 20, {}},              {1150, 60, {}},
      {480, 240, {kPlane, kEnvironment, kEnvironment}},       {60, 10, {}},
  };
  for (const Case& c : cases) {
    // Frames of 0.05 s are enough here, as two messages are more than a second apart and only
    // their order is compared.
    GameOver run = EndGame(c.before, c.score, 0.05f, 9);
    EXPECT_EQ(run.unlock.Texts(), c.messages) << c.before << " + " << c.score;
    scene.gameManager->SetGameState(State::Playing);
  }
}

TEST_F(UIControllerTest, TheUnlockNoticePopsInOnItsPlateHoldsAndFades) {
  engine::Text* text = ui->unlock_info_text.Get();
  engine::GameObject* plate = ui->unlock_plate.Get();
  ASSERT_NE(plate, nullptr);
  EXPECT_GE(text->fontSize, 52) << "too small to notice";
  ui->ShowUnlockInfo(0);
  EXPECT_TRUE(text->gameObject()->activeSelf());
  EXPECT_TRUE(plate->activeSelf());
  EXPECT_EQ(text->text, "Unlock A New Plane !!!");
  EXPECT_LT(plate->transform().localScale().x, 1);
  h.RunSeconds(0.3f, kDt);
  EXPECT_FLOAT_EQ(plate->transform().localScale().x, 1);
  h.RunSeconds(1.8f, kDt);
  EXPECT_EQ(text->color.a, 1) << "faded before it could be read";
  EXPECT_TRUE(plate->activeSelf());
  h.RunSeconds(0.6f, kDt);
  EXPECT_FALSE(text->gameObject()->activeSelf());
  EXPECT_FALSE(plate->activeSelf());
  // The text object is used again, so the fade has to give its alpha back once it is hidden.
  EXPECT_EQ(text->color.a, 1) << "left faded for the next notice";

  // A second unlock while the first shows starts the notice over.
  ui->ShowUnlockInfo(0);
  // The second notice comes while the first is still up. The next check is 3.5 s after the first
  // but 1.5 s after the second, so a fade left running from the first would already have hidden
  // the plate.
  h.RunSeconds(2, kDt);
  ui->ShowUnlockInfo(1);
  h.RunSeconds(1.5f, kDt);
  EXPECT_TRUE(plate->activeSelf());
  EXPECT_EQ(text->text, "Unlock An Environment!!!");
  EXPECT_EQ(text->color.a, 1);
  h.RunSeconds(1.5f, kDt);
  EXPECT_FALSE(plate->activeSelf());
}

// Follows one game from the prompt through launch, crash and game-over screen to the next launch.
// Each part starts from the state the one before it left, so the order of the steps matters.
TEST_F(UIControllerTest, ACrashCountsShowsTheGameOverScreenLaterAndReplayStartsAFreshGame) {
  // First game: HUD and prompt over the field, the menu row up, the menu panel hidden.
  EXPECT_EQ(scene.gameManager->GameState(), State::Playing);
  EXPECT_TRUE(Active(ui->hud));
  EXPECT_TRUE(Active(ui->tapToBeginText));
  EXPECT_TRUE(Active(ui->top_btns));
  EXPECT_TRUE(Active(ui->level));
  EXPECT_FALSE(Active(ui->mainScreenUI));
  EXPECT_TRUE(ui->tapToBeginAnimatior->IsInState("Pulse"));

  // The first tap hides the prompt and the row, shows the score and launches the plane.
  TapAt(kField);
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowState::JUMPING);
  EXPECT_FALSE(Active(ui->top_btns));
  EXPECT_TRUE(Active(ui->hud_score));
  // The prompt's animator needs time to leave "Pulse", unlike the menu row, which is gone right
  // after the tap.
  h.RunSeconds(0.3f, kDt);
  EXPECT_TRUE(ui->tapToBeginAnimatior->IsInState("Hidden"));

  // The score is written straight in instead of being played for; it comes back below as "Best:
  // 12".
  scene.scoreManager->_currentScore = 12;
  scene.gameManager->SetGameState(State::Failed);
  // These are checked before any frame runs: the crash itself counts and stores the death, and
  // only the screen waits.
  EXPECT_EQ(vrel::GameIO::GetInt("die_times", 0), 1);
  EXPECT_EQ(vrel::GameIO::GetInt("best_rank", 0), 100) << "no rank list: the rank held is 100";
  EXPECT_EQ(services.settings().GetInt("die_times", 0), 1) << "saved";
  // The plane button is shrunk to nothing at the crash, so it can grow in once the screen is up.
  EXPECT_EQ(ui->ship_btn->transform().localScale(), (engine::Vector3{0, 0, 0}));
  h.RunSeconds(1.45f, kDt);
  EXPECT_FALSE(Active(ui->mainScreenUI)) << "not before 1.5 s";
  h.RunSeconds(0.1f, kDt);
  EXPECT_TRUE(Active(ui->mainScreenUI));
  EXPECT_FALSE(Active(ui->hud));
  EXPECT_FALSE(Active(ui->tapToBeginText));
  EXPECT_TRUE(Active(ui->replayButton));
  EXPECT_FALSE(Active(ui->playButton));
  EXPECT_TRUE(Active(ui->score));
  EXPECT_TRUE(Active(ui->top_btns));
  EXPECT_FALSE(Active(ui->level));
  EXPECT_EQ(ui->bestScoreText->text, "Best: 12");
  EXPECT_FALSE(Active(ui->curentRankText)) << "no rank line without a rank list";
  EXPECT_EQ(ui->rank_btn->transform().localScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_TRUE(ui->mainScreenAnimator->IsInState("GameFinished"));
  // Brings the time to 2.4 s after the crash. The screen came at 1.5 s and the growing takes 0.8
  // s, so it is over at 2.3 s.
  h.RunSeconds(0.85f, kDt);
  EXPECT_EQ(ui->ship_btn->transform().localScale(), (engine::Vector3{1, 1, 1})) << "grown back in 0.8 s";
  // A tap on the game-over screen is the screen's, not the game's: the row stays.
  TapAt(kField);
  EXPECT_TRUE(Active(ui->top_btns));

  Press(ui->replayButton->GetComponent<engine::Button>());
  EXPECT_EQ(scene.gameManager->GameState(), State::Playing);
  EXPECT_FALSE(Active(ui->mainScreenUI));
  EXPECT_TRUE(Active(ui->hud));
  EXPECT_TRUE(Active(ui->hud_score)) << "under the prompt, as in the first game";
  EXPECT_TRUE(Active(ui->tapToBeginText));
  EXPECT_TRUE(ui->tapToBeginAnimatior->IsInState("Pulse")) << "the prompt shows again";
  EXPECT_TRUE(Active(ui->level));
  EXPECT_EQ(scene.scoreManager->CurrentScore(), 0);
  // Lets the new game's plane land. Still being on the circle afterwards shows that the replay
  // press did not also count as a launch.
  Settle();
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowState::ON_CIRCLE) << "back on the start circle";
  EXPECT_TRUE(ui->tapToBeginAnimatior->IsInState("Pulse")) << "no tap was left waiting";
  // A tap right after the replay press is still the press's (a double tap).
  h.RunSeconds(orbit::InputManager::kButtonGuardSeconds, kDt);
  TapAt(kField);
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowState::JUMPING);
  EXPECT_TRUE(Active(ui->hud_score));
}

TEST_F(UIControllerTest, TapsOnButtonsNeverLaunchThePlane) {
  h.RunFrames(5, kDt);
  ASSERT_NE(scene.arrow->ArrowState(), ArrowState::JUMPING);
  struct Case {
    const char* name;
    engine::Component* button;
  };
  // The order matters: "resume" needs the panel that "pause" opens, and "close" the one that
  // "plane choice" opens. All buttons are looked up here, before those panels are shown.
  const Case cases[] = {
      {"sound", ui->soundButton.Get()},
      {"goals", ButtonAt("top_btns/goals")},
      {"pause", ButtonAt("hud/pause_btn")},
      {"resume", ButtonAt("pausedScreen/body/resume")},
      {"plane choice", ui->ship_btn.Get()},
      {"close", ButtonAt("selectScreenUI/body/close")},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.name;
    Press(c.button);
    h.RunFrames(3, kDt);
    if (c.button == ButtonAt("top_btns/goals")) {
      EXPECT_TRUE(Active(ui->AcheScreen));
      ui->AcheScreen->SetActive(false);  // it covers the other buttons
    }
    EXPECT_NE(scene.arrow->ArrowState(), ArrowState::JUMPING) << c.name;
    EXPECT_TRUE(Active(ui->top_btns)) << c.name << ": not a game tap";
    // Pausing sets the time scale to 0. The frames run above still go by, and the next case,
    // "resume", has to bring it back to 1.
    if (c.button == ButtonAt("hud/pause_btn")) {
      EXPECT_TRUE(Active(ui->pausedScreen));
      EXPECT_EQ(engine::Time::timeScale(), 0);
    }
    if (c.button == ui->ship_btn.Get()) {
      EXPECT_TRUE(Active(ui->selectScreenUI));
      // Lets the panel finish opening, so that "close" is pressed in its final place.
      h.RunSeconds(0.45f, kDt);
    }
  }
  EXPECT_FALSE(Active(ui->pausedScreen));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // "close" was the last press, and its panel is hidden only when the closing movement has ended.
  h.RunSeconds(0.35f, kDt);
  EXPECT_FALSE(Active(ui->selectScreenUI));
  TapAt(kField);
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowState::JUMPING) << "the field still launches";
}

// Picture and flag are compared after the same press, so a picture that changed without the sound,
// or the other way round, would fail.
TEST_F(UIControllerTest, TheSoundButtonShowsTheSoundState) {
  engine::UiImage* image = ui->soundButton->GetComponent<engine::UiImage>();
  EXPECT_EQ(image->sprite.name, "sound_on");
  Press(ui->soundButton.Get());
  EXPECT_EQ(image->sprite.name, "sound_off");
  EXPECT_FALSE(orbit::SoundManager::Instance()->soundEnabled);
  Press(ui->soundButton.Get());
  EXPECT_EQ(image->sprite.name, "sound_on");
  EXPECT_TRUE(orbit::SoundManager::Instance()->soundEnabled);
}

// Leaves loading to the test, so the stored sound setting can be changed first.
class UIControllerSoundOffTest : public ScreensTest {};

TEST_F(UIControllerSoundOffTest, ASceneStartedWithSoundOffShowsItOff) {
  // Has to come before Load(), because the button takes its first picture while the scene starts
  // and nothing is pressed here.
  services.settings().SetInt(orbit::SoundManager::kSoundEnabledKey, 0);
  Load();
  EXPECT_EQ(ui->soundButton->GetComponent<engine::UiImage>()->sprite.name, "sound_off");
}

TEST_F(UIControllerTest, OnlyUnlockedChoicesAreOffered) {
  struct Case {
    int progress;
    int planes;  // planes offered, from plane 1
    bool pageSwitch;
    // Counts from the first child. The alternating marks put on the children, on for 0, 2 and 4,
    // differ from any such run from the start, so an untouched row is told from a computed one.
    std::optional<int> effects;  // effect children offered; none: left as they were
  };
  // With level = progress / 100, the planes offered are level + 1, up to 6: 0 gives 1, and 599
  // gives level 5 and all 6. From level 6 the page switch shows and the effects are level - 4, up
  // to 5: 600 gives 2, 700 gives 3, 900 gives 5, and 2500 stays at 5.
  const Case cases[] = {{0, 1, false, std::nullopt}, {599, 6, false, std::nullopt}, {600, 6, true, 2}, {700, 6, true, 3},
                        {900, 6, true, 5}, {2500, 6, true, 5}};
  engine::Transform& planes = ui->plane_contain->transform();
  engine::Transform& effects = ui->select_effect_contain->transform();
  ASSERT_EQ(planes.childCount(), 6);
  ASSERT_EQ(effects.childCount(), 5);
  for (const Case& c : cases) {
    // Marks the effect children, so "left as they were" can be told from "recomputed".
    for (int j = 0; j < 5; ++j) effects.GetChild(j)->gameObject()->SetActive(j % 2 == 0);
    SetProgress(c.progress);
    // A fresh capture for each case, so a level logged by an earlier one cannot satisfy the check.
    engine::LogCapture log;
    ui->CheckPlaneCanUse();
    EXPECT_TRUE(log.Contains("level:" + std::to_string(c.progress / 100))) << c.progress;
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(planes.GetChild(k)->gameObject()->activeSelf(), k < c.planes) << c.progress << " plane " << k + 1;
    EXPECT_EQ(ui->select_next_btn->gameObject()->activeSelf(), c.pageSwitch) << c.progress;
    for (int j = 0; j < 5; ++j) {
      bool expected = c.effects ? j < *c.effects : j % 2 == 0;
      EXPECT_EQ(effects.GetChild(j)->gameObject()->activeSelf(), expected) << c.progress << " effect " << j;
    }
  }
}

TEST_F(UIControllerTest, ChoosingAPlaneChangesItAtOnceStoresItAndClosesThePanel) {
  // 300 is level 3, which offers planes 1 to 4; plane 5 is the first one locked.
  SetProgress(300);
  Press(ui->ship_btn.Get());
  ASSERT_TRUE(Active(ui->selectScreenUI));
  h.RunSeconds(0.45f, kDt);
  engine::Transform& planes = ui->plane_contain->transform();
  EXPECT_FALSE(planes.GetChild(4)->gameObject()->activeSelf()) << "plane 5 is not offered at 300";

  engine::LogCapture log;
  // Children count from 0 and planes from 1, so child 2 is plane 3. The button is the tile's own
  // first child.
  Press(planes.GetChild(2)->GetChild(0)->gameObject()->GetComponent<engine::Button>());
  EXPECT_TRUE(log.Contains("id:3"));
  EXPECT_EQ(GameData::GetInstance()->ChoosePlane(), 3);
  EXPECT_EQ(services.settings().GetInt(GameData::choose_key, 0), 3) << "stored";
  // The new speed is compared before another frame is asked for, while the sprite gets a few
  // frames to follow.
  EXPECT_EQ(scene.arrow->linearVelocity, orbit::ArrowController::SkinFor(3).linearVelocity);
  h.RunFrames(5, kDt);
  EXPECT_EQ(scene.arrow->GetComponent<engine::SpriteRenderer>()->sprite.name, "ship_3");
  EXPECT_NE(scene.arrow->ArrowState(), ArrowState::JUMPING);
  h.RunSeconds(0.3f, kDt);
  EXPECT_FALSE(Active(ui->selectScreenUI)) << "closed after the choice";

  // Where plane 5 would be there is only its lock: the press chooses nothing.
  Press(ui->ship_btn.Get());
  h.RunSeconds(0.45f, kDt);
  // Taps the spot where the hidden button would be, as a player would. The choice must stay 3 and
  // the panel open, since only a real choice closes it.
  TapAt(CentreOf(planes.GetChild(4)->GetChild(0)->gameObject()->GetComponent<engine::Button>()));
  EXPECT_EQ(GameData::GetInstance()->ChoosePlane(), 3);
  EXPECT_TRUE(Active(ui->selectScreenUI));
  // Drops the copy in memory, so the choice read next has to come from the stored settings.
  GameData::ResetInstance();
  EXPECT_EQ(GameData::GetInstance()->ChoosePlane(), 3) << "after a restart";
}

TEST_F(UIControllerTest, TheEffectPageSwitchesAndItsTilesApplyTheirEffect) {
  // The page switch needs 600; 900 offers all five effects, so the tiles pressed below are there.
  SetProgress(900);
  Press(ui->ship_btn.Get());
  h.RunSeconds(0.45f, kDt);
  engine::Button* next = ui->select_next_btn.Get();
  ASSERT_TRUE(Active(next->gameObject()));
  Press(next);
  EXPECT_FALSE(Active(ui->select_plane_contain));
  EXPECT_TRUE(Active(ui->select_effect_contain));
  EXPECT_EQ(next->transform().localScale().x, -1) << "mirrored";

  orbit::EffectController* fx = orbit::EffectController::Instance();
  ASSERT_NE(fx, nullptr);
  engine::Transform& tiles = ui->select_effect_contain->transform();
  Press(tiles.GetChild(2)->gameObject()->GetComponent<engine::Button>());
  EXPECT_EQ(fx->m_effect_type, orbit::EffectController::EffectType::Yellow);
  EXPECT_EQ(fx->effect->curMaterial, fx->yellow_material);
  // Comes after Yellow on purpose: the effect has a material by now, so a null one shows that
  // Normal cleared it.
  Press(tiles.GetChild(0)->gameObject()->GetComponent<engine::Button>());
  EXPECT_EQ(fx->m_effect_type, orbit::EffectController::EffectType::Normal);
  EXPECT_EQ(fx->effect->curShader, nullptr);
  EXPECT_EQ(fx->effect->curMaterial, nullptr);
  // Called directly, so that a number beyond the five tiles can be tried as well. The 4 sets a
  // material first, which the 7 must then remove.
  ui->OnClickChangeEffect(4);
  EXPECT_EQ(fx->effect->curMaterial, fx->pencle_material);
  ui->OnClickChangeEffect(7);
  EXPECT_EQ(fx->effect->curMaterial, nullptr) << "a value outside 1..4 is Normal";

  Press(next);
  EXPECT_TRUE(Active(ui->select_plane_contain));
  EXPECT_FALSE(Active(ui->select_effect_contain));
  EXPECT_EQ(next->transform().localScale().x, 1);
}

// Closing fades the backing, and opening again must stop that fade and restore size and colour.
// The closing takes less than the 0.5 s waited at the end, so one still running would have hidden
// the panel by then.
TEST_F(UIControllerTest, ThePanelOpenedAgainWhileClosingShowsItsBackingWhole) {
  ui->OnShowSelectScreen();
  h.RunSeconds(0.45f, kDt);
  engine::GameObject* body = ui->selectScreenUI->transform().GetChild(0)->gameObject();
  auto* backing = body->transform().GetChild(0)->gameObject()->GetComponent<engine::UiImage>();
  ui->OnCloseSelectScreen();
  h.RunSeconds(0.1f, kDt);
  // Makes sure the panel is caught in the middle of closing; otherwise the second opening would
  // prove nothing.
  ASSERT_LT(backing->color.a, 1);
  ui->OnShowSelectScreen();
  h.RunSeconds(0.5f, kDt);
  EXPECT_TRUE(Active(ui->selectScreenUI));
  EXPECT_EQ(body->transform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(backing->color, engine::Color::White());
}

TEST_F(UIControllerTest, TheRankButtonOpensTheRankPanelAndOnRankDoesNothing) {
  engine::LogCapture log;
  // Both panels are in now: the rank button opens its panel, OnRank does nothing.
  ui->OnRank();
  EXPECT_EQ(log.Count(), 0);
  ui->OnClickRank();
  EXPECT_TRUE(Active(ui->RankScreen));
}

// The post-score event goes to the analytics SDK on phones only; the file shows it.
TEST_F(UIControllerTest, ThePostScoreEventIsSentOnPhonesOnly) {
  struct Case {
    engine::Platform platform;
    size_t events;
  };
  for (const Case c : {Case{engine::Platform::Desktop, 0}, Case{engine::Platform::Android, 1},
                       Case{engine::Platform::IOS, 1}}) {
    engine::HostPlatform::platformOverride = c.platform;
    // The file grows with each event, so a case is judged by the difference and not by the total.
    const size_t before = enginetest::AnalyticsEvents(temp.Path(), "analytics", "post_score").size();
    // Started directly, without a crash, because the event goes out in the first frame of this
    // coroutine.
    ui->StartCoroutine(ui->ShowCurrentScore(37));
    h.RunFrames(1, kDt);
    const auto events = enginetest::AnalyticsEvents(temp.Path(), "analytics", "post_score");
    ASSERT_EQ(events.size() - before, c.events) << static_cast<int>(c.platform);
    // The newest event is the last one. The default of -1 makes a missing score fail the
    // comparison without an exception.
    if (c.events) EXPECT_EQ(events.back()["values"].value("score", -1), 37);
  }
  // The override is static, so it would otherwise carry over into the tests that follow.
  engine::HostPlatform::platformOverride.reset();
  // The other events are sent everywhere: the start of the main scene is in the file.
  EXPECT_EQ(enginetest::AnalyticsEvents(temp.Path(), "analytics", "GameStart:Google").size(), 1u);
  EXPECT_EQ(enginetest::AnalyticsEvents(temp.Path(), "custom_events", "GameStart:Google").size(), 1u);
}

TEST_F(UIControllerTest, TheGoalsButtonOpensTheGoalsPanel) {
  ASSERT_FALSE(Active(ui->AcheScreen));
  ui->OnAchive();
  EXPECT_TRUE(Active(ui->AcheScreen));
}

// The language goes in through the constructor, so it is set before Load() builds the texts.
class UIControllerChineseTest : public ScreensTest {
 protected:
  UIControllerChineseTest() : ScreensTest("zh") {}
};

TEST_F(UIControllerChineseTest, TheGameOverScreenSpeaksChinese) {
  Load();
  // 580 + 30 = 610 gives one fill, which reaches level 6: the message names an environment, and
  // the bar ends at 10%.
  SetProgress(580);
  TextLog score(ui->currentScoreText.Get()), progress(ui->currentProgressText.Get()),
      unlock(ui->unlock_info_text.Get());
  scene.scoreManager->_currentScore = 30;
  scene.gameManager->SetGameState(State::Failed);
  // 200 frames of 0.05 s are 10 s, enough for the count, the fill with its hold, and the rest, so
  // the last entries are the final texts.
  for (int i = 0; i < 200; ++i) {
    h.Step(0.05f);
    score.Poll();
    progress.Poll();
    unlock.Poll();
  }
  EXPECT_EQ(ui->bestScoreText->text, "最好成绩: 30");
  ASSERT_FALSE(score.entries.empty());
  EXPECT_EQ(score.entries.back().text, "当前分数: 30");
  EXPECT_EQ(progress.entries.back().text, "进度: 10%");
  EXPECT_EQ(unlock.Texts(), std::vector<std::string>{"解锁新环境!!!"});
}

}  // namespace
