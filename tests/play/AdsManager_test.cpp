/*
 * Checks when a counter of finished games lets an advert through, which kind it shows and what
 * count it leaves in the settings. Most tests build the counter with the fixture and play whole
 * games on it, then read the outcome from the advert host and the settings of the same AdsRun. The
 * table of cases where nothing can be shown builds an AdsRun per row instead, because the fill
 * mode is passed to its constructor.
 */
#include "play/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Settings.h"
#include "engine/services/ads/RewardedVideo.h"
#include "vrellib/AdsManager.h"
#include "vrellib/AdsRun.h"

using orbit::AdsManager;
using vreltest::AdsRun;

namespace {

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManager* Make(AdsManager::AdType type, int afterPlays) {
    auto* counter = run.h.engine().CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    counter->adType = type;
    counter->showAdAfterPlays = afterPlays;
    // Both fields are set before this first frame, so work done in it sees the test's values.
    run.h.Step();
    return counter;
  }
  // The fallback of -1 tells a missing count from a stored 0.
  int Stored() { return run.host().settings().GetInt(AdsManager::AdCounter, -1); }
  // One finished game: the request, then the card (if any) closed.
  bool Game(AdsManager* counter) {
    counter->RequestAd();
    // Read before any frame runs, so an advert must open within the request itself to count as
    // shown.
    const bool shown = run.adverts().IsShowing();
    if (shown) {
      run.CloseCard();
      run.h.RunSeconds(AdsRun::kDelay);  // the next advert fills
    }
    return shown;
  }

  AdsRun run;
};

TEST_F(AdsManagerTest, TheSceneComponentIsTheInstance) {
  AdsManager* counter = Make(AdsManager::AdType::FULL_ADS, 3);
  EXPECT_EQ(AdsManager::Instance(), counter);
}

TEST_F(AdsManagerTest, EveryThirdGameAfterTheFirstThreeShowsAnInterstitial) {
  vrel::AdsManager& ads = run.Ads();
  AdsManager* counter = Make(AdsManager::AdType::FULL_ADS, 3);
  EXPECT_FALSE(run.host().settings().Has(AdsManager::AdCounter)) << "absent counts as 0";
  std::vector<int> stored;
  std::vector<bool> shown;
  for (int game = 0; game < 7; ++game) {
    // With an advert ready before every game, a game without one can only be due to the count.
    ASSERT_TRUE(ads.IsFullReady()) << "game " << game;
    shown.push_back(Game(counter));
    stored.push_back(Stored());
  }
  // The request compares first and counts after: the fourth finds 3, shows, resets to 0 and counts
  // itself, leaving 1.
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, false, false, true}));
  EXPECT_EQ(counter->adCounter, 1);
}

TEST_F(AdsManagerTest, WithZeroPlaysEveryRequestShowsAndLeavesOne) {
  run.Ads();
  AdsManager* counter = Make(AdsManager::AdType::FULL_ADS, 0);
  for (int game = 0; game < 3; ++game) {
    EXPECT_TRUE(Game(counter)) << "game " << game;
    EXPECT_EQ(Stored(), 1) << "game " << game;
  }
}

TEST_F(AdsManagerTest, TheCountCarriesOverFromTheStore) {
  run.Ads();
  // 5 is past the limit of 3, so the limit is a minimum, and the reset drops the surplus: 1
  // remains, not 3.
  run.host().settings().SetInt(AdsManager::AdCounter, 5);
  AdsManager* counter = Make(AdsManager::AdType::FULL_ADS, 3);
  EXPECT_TRUE(Game(counter)) << "an advert is already due";
  EXPECT_EQ(Stored(), 1);
}

TEST(AdsManager, TheCountIsResetEvenWhenNothingCanBeShown) {
  struct Case {
    const char* name;
    AdsManager::AdType type;
    bool fill;
  };
  // The first row has adverts to show but a type that forbids them; the others have the type but
  // no fill.
  for (const Case& k : {Case{"no adverts", AdsManager::AdType::NO_ADS, true},
                        Case{"interstitial not loaded", AdsManager::AdType::FULL_ADS, false},
                        Case{"video not ready", AdsManager::AdType::VIDEO_ADS, false}}) {
    AdsRun fresh(AdsRun::kAppInfo, k.fill ? engine::AdsMode::AlwaysFill : engine::AdsMode::NoFill);
    fresh.Ads();
    fresh.host().settings().SetInt(AdsManager::AdCounter, 3);
    auto* counter = fresh.h.engine().CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    counter->adType = k.type;
    counter->showAdAfterPlays = 3;
    counter->RequestAd();
    fresh.h.RunSeconds(1);
    EXPECT_FALSE(fresh.adverts().IsShowing()) << k.name;
    EXPECT_EQ(fresh.host().settings().GetInt(AdsManager::AdCounter, -1), 1) << k.name;
    // A direct show resets without counting a game, hence 0 here and 1 after the request.
    counter->ShowAd();
    EXPECT_EQ(counter->adCounter, 0) << k.name;
    EXPECT_EQ(fresh.host().settings().GetInt(AdsManager::AdCounter, -1), 0) << k.name;
  }
}

TEST_F(AdsManagerTest, VideoTypeShowsTheDefaultPlacementAndRaisesNoClose) {
  vrel::AdsManager& ads = run.Ads();
  // Counting starts before the video opens, so a close raised at any point would be seen.
  run.CountCloses();
  AdsManager* counter = Make(AdsManager::AdType::VIDEO_ADS, 0);
  counter->RequestAd();
  ASSERT_TRUE(run.adverts().IsShowingVideo());
  EXPECT_FALSE(engine::RewardedVideo::IsReady()) << "the default placement was used";
  EXPECT_TRUE(engine::RewardedVideo::IsReady(vrel::AdsManager::RewardedPlacementId));
  EXPECT_TRUE(ads.IsFullReady()) << "the interstitial is left alone";
  run.CloseCard();
  run.h.RunSeconds(1);
  EXPECT_EQ(run.closes, 0) << "the facade did not show it";
}

}  // namespace
