// The screens' sounds in the real main scene: a click for every button, a tick for every
// number of the revive count-down, the unlock and the new best score, all behind the switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "screens/ScreensFixture.h"

using orbit::GameManager;

namespace {

constexpr float kDt = 1.f / 60.f;

class UIControllerSoundsTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    Load();
    h.RunSeconds(0.3f, kDt);  // the plane settles on the start circle with its landing sound
    Heard();
  }

  // The clips started since the last call, by file name; a frame that started several
  // shows the last of them as many times.
  std::vector<std::string> Heard() {
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    std::vector<std::string> out;
    const std::string name = std::filesystem::path(audio.lastPlayed()).filename();
    for (int i = seen_; i < audio.playCount(); ++i) out.push_back(name);
    seen_ = audio.playCount();
    return out;
  }
  // Runs frame by frame, noting every clip that started.
  std::vector<std::string> HeardOver(float seconds) {
    std::vector<std::string> all;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      h.Step(kDt);
      for (std::string& s : Heard()) all.push_back(std::move(s));
    }
    return all;
  }
  std::vector<std::string> PressAndHear(const engine::Component* button) {
    Heard();
    Press(button);
    return Heard();
  }
  void EndGameScoring(int score) {
    scene.scoreManager->_currentScore = score;
    scene.gameManager->SetGameState(GameManager::State::Failed);
  }
  void SoundOff() { orbit::SoundManager::Instance()->SetSoundEnabled(false); }

  int seen_ = 0;
};

using Sounds = std::vector<std::string>;

TEST_F(UIControllerSoundsTest, EveryButtonClicks) {
  struct Case {
    const char* name;
    engine::Component* button;
  };
  const Case cases[] = {
      {"goals", ButtonAt("top_btns/goals")},
      {"pause", ButtonAt("hud/pause_btn")},
      {"resume", ButtonAt("pausedScreen/body/resume")},
      {"plane choice", ui->ship_btn.Get()},
      {"close", ButtonAt("selectScreenUI/body/close")},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.name;
    EXPECT_EQ(PressAndHear(c.button), Sounds{"click.wav"}) << c.name;
    h.RunSeconds(0.45f, kDt);
    if (engine::GameObject* goals = ui->AcheScreen.Get()) goals->SetActive(false);  // it covers the rest
  }
  // The click comes after the switch: the press that turns sound off is silent, the one
  // that turns it back on is heard.
  EXPECT_EQ(PressAndHear(ui->soundButton.Get()), Sounds{});
  EXPECT_EQ(PressAndHear(ButtonAt("top_btns/goals")), Sounds{});
  if (engine::GameObject* goals = ui->AcheScreen.Get()) goals->SetActive(false);
  EXPECT_EQ(PressAndHear(ui->soundButton.Get()), Sounds{"click.wav"});
}

TEST_F(UIControllerSoundsTest, TheCountDownTicksOnEveryNumber) {
  int declined = 0;
  Heard();
  ui->TootleAdsScreen(true, [] {}, [&] { ++declined; });
  EXPECT_EQ(HeardOver(3), Sounds(6, "tick.wav")) << "5, 4, 3, 2, 1, 0";
  EXPECT_EQ(declined, 1);
  SoundOff();
  ui->TootleAdsScreen(true, [] {}, [] {});
  EXPECT_EQ(HeardOver(3), Sounds{});
}

TEST_F(UIControllerSoundsTest, AnUnlockAndANewBestScoreAreHeard) {
  Heard();
  ui->ShowUnlockInfo(0);
  EXPECT_EQ(Heard(), Sounds{"unlock.wav"});
  ui->ShowUnlockInfo(1);
  EXPECT_EQ(Heard(), Sounds{"unlock.wav"});

  // The fanfare comes with the game-over screen, and only for a score above the best.
  struct Case {
    int score;
    bool best;
  };
  for (Case c : {Case{12, true}, Case{12, false}, Case{5, false}, Case{13, true}}) {
    SCOPED_TRACE(c.score);
    h.RunSeconds(1.5f, kDt);  // the unlock message and any count-up are done
    ui->PlayButtonPressed();
    h.RunFrames(2, kDt);
    EndGameScoring(c.score);
    Heard();
    const Sounds heard = HeardOver(1.6f);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "best.wav"), c.best ? 1 : 0);
  }
  SoundOff();
  ui->PlayButtonPressed();
  h.RunFrames(2, kDt);
  EndGameScoring(20);
  ui->ShowUnlockInfo(0);
  EXPECT_EQ(HeardOver(1.6f), Sounds{});
}

}  // namespace
