/*
 * Covers rewarded videos through the static SDK calls: the state of each placement from start to
 * refill, and the single result that each show hands to its callback. A placement waits, becomes
 * ready or gets no fill, and goes back to waiting once shown. The tests configure the advert
 * system, initialise the SDK, step past the 1 s fill delay and then show. Results are collected in
 * the fixture, and as they come from a frame and not from inside Show, a test has to step before
 * it reads them.
 */
#include "engine/services/ads/RewardedVideo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/AdvertTest.h"
#include "engine/services/ads/InterstitialAd.h"

using namespace engine;
using enginetest::AdvertTest;

namespace {

// Not the default placement: calls without a name go to "video".
constexpr const char* kRewarded = "rewardedVideo";

class RewardedVideoTest : public AdvertTest {
 protected:
  ShowOptions Recording() {
    return ShowOptions{.resultCallback = [this](ShowResult r) { results.push_back(r); }};
  }
  // Initialising starts the fills, so one delay later the placement can be shown. A test that
  // needs other fill or skip settings configures them before calling this.
  void Ready() {
    RewardedVideo::Initialize("game-1");
    h.RunSeconds(kDelay);
    ASSERT_TRUE(RewardedVideo::IsReady(kRewarded));
  }
  std::vector<ShowResult> results;
};

TEST_F(RewardedVideoTest, PlacementStatesFromStartToReady) {
  AdsConfig c = Timings();
  c.disabledPlacements = {"banner"};
  // The list replaces the configured placements. "banner" is in it but disabled, whereas "nowhere"
  // is missing, and the two report different states.
  c.placements = {"video", kRewarded, "banner"};
  adverts().Configure(c);
  EXPECT_FALSE(RewardedVideo::IsInitialized());
  // The same state stands for an SDK not yet started and for a placement it does not know.
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kNotAvailable);
  EXPECT_FALSE(RewardedVideo::IsReady());
  LogCapture log;
  RewardedVideo::Initialize("game-1");
  EXPECT_TRUE(log.Contains("ads: video initialised game-1"));
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kWaiting);
  EXPECT_EQ(RewardedVideo::GetPlacementState(), RewardedVideo::kWaiting) << "the default placement";
  h.RunSeconds(kDelay - 0.1f);
  EXPECT_FALSE(RewardedVideo::IsReady(kRewarded)) << "not ready before the fill";
  EXPECT_FALSE(RewardedVideo::IsReady());
  h.RunSeconds(0.1f);
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kReady);
  EXPECT_TRUE(RewardedVideo::IsReady(kRewarded));
  EXPECT_TRUE(RewardedVideo::IsReady());
  EXPECT_TRUE(log.Contains("ads: video ready rewardedVideo"));
  EXPECT_EQ(RewardedVideo::GetPlacementState("banner"), RewardedVideo::kDisabled);
  EXPECT_FALSE(RewardedVideo::IsReady("banner"));
  EXPECT_EQ(RewardedVideo::GetPlacementState("nowhere"), RewardedVideo::kNotAvailable);
  EXPECT_FALSE(RewardedVideo::IsReady("nowhere"));
}

TEST_F(RewardedVideoTest, StateAfterTheFillDelayByMode) {
  struct Case {
    const char* name;
    AdsMode mode;
    float fillRate;
    const char* state;
  };
  // A failing network still reports the placement ready: it is the show that fails.
  for (const Case& k : {Case{"fill", AdsMode::AlwaysFill, 0, RewardedVideo::kReady},
                        Case{"nofill", AdsMode::NoFill, 1, RewardedVideo::kNoFill},
                        Case{"fail", AdsMode::Fail, 1, RewardedVideo::kReady},
                        Case{"rate 0", AdsMode::Normal, 0, RewardedVideo::kNoFill}}) {
    // A second Initialize on one engine is ignored, so each case needs its own. The static calls
    // go to this new engine although the fixture's is still alive.
    Harness fresh;  // a new engine starts the SDK afresh
    HouseAdverts& adverts = fresh.engine().GetSystem<HouseAdverts>();
    AdsConfig c = Timings(k.mode);
    c.fillRate = k.fillRate;
    adverts.Configure(c);
    RewardedVideo::Initialize("game-1");
    // 1 s delay, 3 s retry and 0.5 s over: the state has to be the same after a second request.
    // The first case has a fill rate of 0, which AlwaysFill overrides.
    fresh.RunSeconds(kDelay + kRetry + 0.5f);
    EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), k.state) << k.name;
  }
}

TEST_F(RewardedVideoTest, NoFillAsksAgainLaterAndLogsOnlyTheFirst) {
  adverts().Configure(Timings(AdsMode::NoFill));
  LogCapture log;
  RewardedVideo::Initialize("game-1");
  // 7 s in all, enough for the first request and the retries that follow at 3 s intervals.
  h.RunSeconds(kDelay + 2 * kRetry);
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kNoFill);
  std::string text = log.Text();
  std::string line = "ads: video no fill rewardedVideo";
  // The first and last match are at the same place when the line occurs once. They also agree when
  // it is absent, which the next check rules out.
  EXPECT_EQ(text.find(line), text.rfind(line)) << text;
  ASSERT_NE(text.find(line), std::string::npos);
  adverts().Configure(Timings(AdsMode::AlwaysFill));
  // The new mode is picked up by the next retry, at most one interval away, without initialising
  // again.
  h.RunSeconds(kRetry);
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kReady);
}

TEST_F(RewardedVideoTest, WatchedToTheEndFinishesOnce) {
  Ready();
  RewardedVideo::Show(kRewarded, Recording());
  EXPECT_TRUE(adverts().IsShowingVideo());
  EXPECT_FALSE(RewardedVideo::IsReady(kRewarded)) << "a shown video is used up";
  EXPECT_EQ(RewardedVideo::GetPlacementState(kRewarded), RewardedVideo::kWaiting);
  // 3.9 s into a 4 s video: skip has been offered since 1 s, and close comes at the end.
  h.RunSeconds(kLength - 0.1f);
  EXPECT_FALSE(adverts().CloseButtonVisible());
  EXPECT_TRUE(adverts().SkipButtonVisible());
  TapClose();  // the close button is not there yet
  EXPECT_TRUE(results.empty());
  h.RunSeconds(0.1f);
  EXPECT_TRUE(adverts().CloseButtonVisible());
  EXPECT_FALSE(adverts().SkipButtonVisible()) << "nothing left to skip";
  EXPECT_TRUE(results.empty()) << "only the player closes it";
  TapClose();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_FALSE(adverts().IsShowing());
  TapClose();
  h.RunSeconds(1);
  EXPECT_EQ(results.size(), 1u);
  // One fill delay after closing, since the placement has to fetch a new video.
  h.RunSeconds(kDelay);
  EXPECT_TRUE(RewardedVideo::IsReady(kRewarded)) << "refills after the card closes";
}

TEST_F(RewardedVideoTest, SkipAppearsAfterItsWaitAndSkipsOnce) {
  Ready();
  RewardedVideo::Show(kRewarded, Recording());
  h.RunSeconds(kSkipAfter / 2);
  EXPECT_FALSE(adverts().SkipButtonVisible());
  // Taps where the button will be, at half of its 1 s wait. The tap must neither skip now nor be
  // kept for later.
  TapSkip();
  EXPECT_TRUE(adverts().IsShowing()) << "a tap on skip before it appears does nothing";
  h.RunSeconds(kSkipAfter / 2);
  ASSERT_TRUE(adverts().SkipButtonVisible());
  TapSkip();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_FALSE(adverts().IsShowing());
  h.RunSeconds(kLength);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(RewardedVideoTest, UnskippableVideoOffersNoSkip) {
  AdsConfig c = Timings();
  c.videoSkippable = false;
  adverts().Configure(c);
  Ready();
  RewardedVideo::Show(kRewarded, Recording());
  // Taps the skip position at the start and after each of three further seconds, well past the
  // usual 1 s wait. The fourth round ends the video, so the close button below is available.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(adverts().SkipButtonVisible());
    TapSkip();
    h.RunSeconds(kLength / 4);
  }
  EXPECT_TRUE(results.empty());
  TapClose();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(RewardedVideoTest, ShowsThatCannotHappenFailOnceFromTheFrame) {
  struct Case {
    const char* name;
    AdsMode mode;
    bool initialise;
    float wait;
    const char* placement;
  };
  // Four causes, one outcome: Failed is delivered exactly once, in the frame after Show, and no
  // card comes up. In the last case the placement does report ready, and it is the show itself
  // that fails.
  for (const Case& k : {Case{"not initialised", AdsMode::AlwaysFill, false, kDelay, kRewarded},
                        Case{"before the fill", AdsMode::AlwaysFill, true, 0, kRewarded},
                        Case{"unknown placement", AdsMode::AlwaysFill, true, kDelay, "nowhere"},
                        Case{"network fails", AdsMode::Fail, true, kDelay, kRewarded}}) {
    Harness fresh;
    fresh.engine().GetSystem<HouseAdverts>().Configure(Timings(k.mode));
    if (k.initialise) RewardedVideo::Initialize("game-1");
    fresh.RunSeconds(k.wait);
    // The fixture's list is shared by the cases, so it is emptied before each show.
    results.clear();
    LogCapture log;
    RewardedVideo::Show(k.placement, Recording());
    EXPECT_TRUE(results.empty()) << k.name << ": never inside Show";
    EXPECT_FALSE(fresh.engine().GetSystem<HouseAdverts>().IsShowing()) << k.name;
    fresh.Step();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed}) << k.name;
    // Runs for a whole video length, so a result sent a second time would be caught.
    fresh.RunSeconds(kLength);
    EXPECT_EQ(results.size(), 1u) << k.name;
    EXPECT_TRUE(log.Contains("ads: video failed")) << k.name;
  }
}

TEST_F(RewardedVideoTest, DefaultPlacementShowsWithoutOptions) {
  Ready();
  RewardedVideo::Show();
  EXPECT_TRUE(adverts().IsShowingVideo());
  EXPECT_EQ(RewardedVideo::GetPlacementState(), RewardedVideo::kWaiting);
  // Fills belong to a placement: showing "video" uses up its own and leaves this one ready.
  EXPECT_TRUE(RewardedVideo::IsReady(kRewarded)) << "other placements keep their fill";
  h.RunSeconds(kLength);
  LogCapture log;
  TapClose();
  EXPECT_FALSE(adverts().IsShowing());
  EXPECT_TRUE(log.Contains("ads: video finished video"));
}

TEST_F(RewardedVideoTest, FailedCallbackCanFallBackToAnInterstitial) {
  Ready();
  InterstitialAd interstitial("unit-1");
  interstitial.LoadAd(AdRequest::Builder().Build());
  h.RunSeconds(kDelay);
  // Switched after both fills are in. The interstitial keeps the fill it has, while the video,
  // though ready, now fails when shown.
  adverts().Configure(Timings(AdsMode::Fail));
  int closed = 0;
  interstitial.OnAdClosed.Add([&] { ++closed; });
  // A failing video tells its caller, which shows the interstitial instead.
  RewardedVideo::Show(kRewarded, ShowOptions{.resultCallback = [&](ShowResult r) {
                                   results.push_back(r);
                                   if (interstitial.IsLoaded()) interstitial.Show();
                                 }});
  // The callback runs inside this step and calls Show from there, so the advert system has to
  // accept a new card while it is delivering a result.
  h.Step();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_TRUE(adverts().IsShowing());
  EXPECT_FALSE(adverts().IsShowingVideo());
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_EQ(closed, 1);
}

TEST_F(RewardedVideoTest, SecondInitialiseIsIgnored) {
  RewardedVideo::Initialize("game-1");
  LogCapture log;
  RewardedVideo::Initialize("game-2");
  // The refusal is the only line logged, and it names the game that stays in force.
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("already initialised game-1"));
}

}  // namespace
