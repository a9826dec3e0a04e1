// Adverts in the main scene as the game runs it: the facade is there from the scene's
// start, so the first game can be revived, and an interstitial follows every few games.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/services/ads/HouseAdverts.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/ReviveRun.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "play/AdsManager.h"

using playtest::ReviveRun;
using playtest::ReviveSetup;
using Game = orbit::GameManager::State;

namespace {

engine::Settings& Store() { return *engine::Services::Current().settings; }

TEST(MainSceneAdverts, TheFirstCrashAfterTheSceneStartsIsOfferedTheRevive) {
  ReviveRun run{ReviveSetup{.facadeFromTest = false}};
  ASSERT_EQ(run.GameState(), Game::Playing);
  run.Crash();
  ASSERT_TRUE(run.UntilOffered()) << "the first game had no revive offer";
  EXPECT_EQ(run.GameState(), Game::Playing);
}

TEST(MainSceneAdverts, TheFirstCrashAfterTheStartUpSceneIsOfferedTheRevive) {
  ReviveRun run{ReviveSetup{.facadeFromTest = false, .startUp = true}};
  ASSERT_EQ(run.h->engine().activeSceneName(), orbit::MainScene::kName);
  ASSERT_EQ(run.GameState(), Game::Playing);
  run.Crash();
  ASSERT_TRUE(run.UntilOffered()) << "the first game had no revive offer";
}

TEST(MainSceneAdverts, AnInterstitialFollowsEveryThirdGameAfterTheFirstThree) {
  ReviveRun run{ReviveSetup{.facadeFromTest = false}};
  ASSERT_NE(orbit::AdsManager::Instance(), nullptr) << "no advert counter in the main scene";
  std::vector<int> counted;
  std::vector<bool> shown;
  for (int game = 0; game < 7; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    run.Crash();
    ASSERT_TRUE(run.UntilOffered());
    run.Press("contain/btn_close");
    ASSERT_EQ(run.GameState(), Game::Failed);
    // The count comes 1.5 s after the end of the game; the game-over screen is up by then.
    run.Run(1.6f);
    counted.push_back(Store().GetInt(orbit::AdsManager::AdCounter, -1));
    const bool card = run.adverts().IsShowing();
    shown.push_back(card);
    if (card) {
      EXPECT_FALSE(run.adverts().IsShowingVideo());
      ASSERT_TRUE(run.Until([&] { return run.adverts().CloseButtonVisible(); }, ReviveRun::kInterstitialWait + 1));
      run.TapAdvertClose();
      ASSERT_FALSE(run.adverts().IsShowing());
    }
    run.ui->PlayButtonPressed();
    run.Run(0.3f);  // the next interstitial fills
    ASSERT_EQ(run.GameState(), Game::Playing);
  }
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, false, false, true}));
  // The count goes to disk with the next save (each end of a game saves).
  run.Crash();
  ASSERT_TRUE(run.UntilOffered());
  run.Press("contain/btn_close");
  const std::string folder = std::filesystem::path(Store().FilePath()).parent_path();
  EXPECT_EQ(engine::Settings(folder).GetInt(orbit::AdsManager::AdCounter, -1), 1);
}

}  // namespace
