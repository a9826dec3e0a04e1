/*
 * Drives the advert facade through AdsRun, which puts a headless engine, house adverts with short
 * timings and a settable wall clock behind it. Two times run apart: RunSeconds moves engine time,
 * which governs fills, countdowns, retries and the delayed close event, while run.clock decides
 * whether the next video is due. An AdsRun comes first, since it drops the old facade; Ads() then
 * makes a new one, and CountCloses has to run before the show whose close is to be counted.
 * Requests and failures are read back from the captured log.
 */
#include "vrellib/AdsManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/RewardedVideo.h"
#include "vrellib/AdsRun.h"

using engine::AdsMode;
using engine::LogCapture;
using engine::RewardedVideo;
using vreltest::AdsRun;

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Ads(false) returns before the fills are answered, so the loading state can be checked first. The
// log capture has to exist before that call, because making the facade already sends the request
// counted below.
TEST(AdsManagerFacade, InitLoadsTheFirstInterstitialAndStartsTheVideosWithTheDesktopIds) {
  AdsRun run;
  LogCapture log;
  vrel::AdsManager& ads = run.Ads(false);
  EXPECT_EQ(vrel::AdsManager::GetInstance(), &ads) << "one instance, Init once";
  EXPECT_EQ(ads.GetFullId(), "full-ios") << "desktop takes the iOS ids";
  EXPECT_EQ(ads.GetAdsId(), "video-ios");
  EXPECT_EQ(ads.android_full_ads_id, "full-android");
  EXPECT_EQ(ads.AdsTime(), 0);
  EXPECT_EQ(ads.VedioTimeLength(), 300);
  EXPECT_TRUE(RewardedVideo::IsInitialized());
  ASSERT_TRUE(ads.interstitial);
  EXPECT_EQ(ads.interstitial->unitId(), "full-ios");
  ASSERT_TRUE(ads.requestFullAds);
  EXPECT_TRUE(ads.requestFullAds->IsTestDevice(vrel::AdsManager::kBuiltInTestDeviceId));
  EXPECT_EQ(Occurrences(log.Text(), "ads: interstitial request"), 1);
  EXPECT_FALSE(ads.IsFullReady()) << "still loading";
  EXPECT_FALSE(ads.IsReady());

  // The fill delay is 1 s, so after this both the interstitial and the video have been answered.
  run.h.RunSeconds(AdsRun::kDelay);
  EXPECT_TRUE(log.Contains("HandleInterstitialLoaded event received."));
  EXPECT_TRUE(ads.IsFullReady());
  EXPECT_TRUE(ads.IsVedioReady());
  EXPECT_TRUE(log.Contains("rewardedVideo state:Readynormal state:Ready")) << log.Text();
  EXPECT_TRUE(ads.IsReady());
}

TEST(AdsManagerFacade, ShownInterstitialIsReplacedAndItsCloseIsReportedOnceAFifthOfASecondLater) {
  AdsRun run;
  vrel::AdsManager& ads = run.Ads();
  run.CountCloses();
  ASSERT_TRUE(ads.IsFullReady());
  // Kept only as an address to compare with: ShowFullAds puts another object in the member, so
  // this pointer is not dereferenced afterwards.
  const engine::InterstitialAd* shown = ads.interstitial.get();
  ads.ShowFullAds();
  EXPECT_TRUE(run.adverts().IsShowing());
  EXPECT_FALSE(run.adverts().IsShowingVideo());
  EXPECT_NE(ads.interstitial.get(), shown) << "the next one is made at once";
  EXPECT_FALSE(ads.IsFullReady()) << "until the next one has loaded";
  // The fill takes 1 s and the card's close button 2 s, so the replacement loads before the card
  // can be closed.
  run.h.RunSeconds(AdsRun::kDelay);
  EXPECT_TRUE(ads.IsFullReady()) << "loaded while the card is up";
  EXPECT_EQ(run.closes, 0);

  LogCapture log;
  run.CloseCard();
  EXPECT_FALSE(run.adverts().IsShowing());
  EXPECT_TRUE(log.Contains("HandInterstitialClosed event"));
  EXPECT_EQ(run.closes, 0) << "not before 0.2 s";
  // Stops 0.05 s short of the close delay; the next step covers the rest, which brackets the
  // moment of the event.
  run.h.RunSeconds(vrel::AdsManager::kCloseDelaySeconds - 0.05f);
  EXPECT_EQ(run.closes, 0);
  run.h.RunSeconds(0.05f);
  EXPECT_EQ(run.closes, 1);
  run.h.RunSeconds(3);
  EXPECT_EQ(run.closes, 1) << "once per advert";
}

TEST(AdsManagerFacade, FirstVideoAfterStartIsShownWhateverTheClock) {
  // Clocks 0, 1 and 299 lie within 300 s of zero, so a "last video" time that merely started at 0
  // would hold the first video back.
  for (int64_t clock : {int64_t{0}, int64_t{1}, int64_t{299}, AdsRun::kStartClock}) {
    AdsRun run;
    run.clock = clock;
    vrel::AdsManager& ads = run.Ads();
    ads.ShowVedioAds();
    EXPECT_TRUE(run.adverts().IsShowingVideo()) << "clock " << clock;
  }
}

TEST(AdsManagerFacade, EndedVideoRaisesTheCloseEventOnceAndAFailedOneNever) {
  struct Case {
    const char* name;
    AdsMode mode;
    bool skip;
    int closes;
  };
  // A video counts as ready even in Fail mode, as the assertion in the loop shows; the failure
  // only comes out when it is shown.
  for (const Case& k : {Case{"finished", AdsMode::AlwaysFill, false, 1}, Case{"skipped", AdsMode::AlwaysFill, true, 1},
                        Case{"failed", AdsMode::Fail, false, 0}}) {
    AdsRun run(AdsRun::kAppInfo, k.mode);
    vrel::AdsManager& ads = run.Ads();
    run.CountCloses();
    ASSERT_TRUE(ads.IsVedioReady()) << k.name;
    ads.ShowVedioAds();
    // Skipping happens at 1.05 s of a 4 s video, just after the skip button is due. The finished
    // case waits the video out, and with no card up neither branch taps.
    if (k.skip) {
      run.h.RunSeconds(AdsRun::kSkipAfter + 0.05f);
      run.TapSkip();
    } else if (run.adverts().IsShowing()) {
      run.CloseCard();
    }
    run.h.RunSeconds(2);
    EXPECT_FALSE(run.adverts().IsShowing()) << k.name;
    EXPECT_EQ(run.closes, k.closes) << k.name;
  }
}

// The interval is 300 s, so the cases sit on both sides of it: 299 s gives the interstitial if one
// is loaded and nothing otherwise, 300 s gives the video either way.
TEST(AdsManagerFacade, SecondVideoWaitsOutTheIntervalAndFallsBackToAnInterstitial) {
  enum class Shown { Nothing, Interstitial, Video };
  struct Case {
    int64_t after;
    bool interstitialLoaded;
    Shown shown;
  };
  for (const Case& k : {Case{299, true, Shown::Interstitial}, Case{299, false, Shown::Nothing},
                        Case{300, true, Shown::Video}, Case{300, false, Shown::Video}}) {
    const std::string name = std::to_string(k.after) + " s, interstitial " + (k.interstitialLoaded ? "loaded" : "none");
    AdsRun run;
    vrel::AdsManager& ads = run.Ads();
    run.CountCloses();
    ads.ShowVedioAds();
    ASSERT_TRUE(run.adverts().IsShowingVideo()) << name;
    run.CloseCard();
    run.h.RunSeconds(AdsRun::kDelay);  // the shown placement fills again
    ASSERT_EQ(run.closes, 1) << name;
    // Destroying the loaded interstitial is how the case without a fallback is made; the assertion
    // after it confirms that none is ready.
    if (!k.interstitialLoaded) ads.interstitial->Destroy();
    ASSERT_EQ(ads.IsFullReady(), k.interstitialLoaded) << name;

    // Only the wall clock moves here. The engine seconds run above do not touch it, so the gap
    // since the first show is exactly k.after.
    run.clock += k.after;
    ads.ShowVedioAds();
    const Shown shown = !run.adverts().IsShowing()       ? Shown::Nothing
                        : run.adverts().IsShowingVideo() ? Shown::Video
                                                         : Shown::Interstitial;
    EXPECT_EQ(shown, k.shown) << name;
    if (shown != Shown::Nothing) run.CloseCard();
    run.h.RunSeconds(1);
    // The first video accounts for one close. A second show adds one if a card appeared; showing
    // nothing raises no event, unlike the case with adverts off.
    EXPECT_EQ(run.closes, shown == Shown::Nothing ? 1 : 2) << name;
  }
}

TEST(AdsManagerFacade, IntervalCountsFromTheLastVideoNotFromTheFallback) {
  AdsRun run;
  vrel::AdsManager& ads = run.Ads();
  ads.ShowVedioAds();
  run.CloseCard();
  run.clock += 200;
  ads.ShowVedioAds();
  ASSERT_TRUE(run.adverts().IsShowing());
  EXPECT_FALSE(run.adverts().IsShowingVideo());
  run.CloseCard();
  run.h.RunSeconds(AdsRun::kDelay);
  // 200 + 100 makes 300 s since the first video but only 100 s since the fallback, so the video
  // appears only if the fallback left the interval alone.
  run.clock += 100;
  ads.ShowVedioAds();
  EXPECT_TRUE(run.adverts().IsShowingVideo()) << "300 s after the first video";
}

TEST(AdsManagerFacade, FailedInterstitialIsAskedForAgainAfter30SecondsDoublingUpTo5Minutes) {
  // The wait is 30 s doubled per further failure and capped at 300: the fourth gives 240, the
  // fifth would give 480. The count of 40 checks that the doubling does not overflow before the
  // cap applies.
  EXPECT_EQ(vrel::AdsManager::RetryDelaySeconds(1), 30);
  EXPECT_EQ(vrel::AdsManager::RetryDelaySeconds(2), 60);
  EXPECT_EQ(vrel::AdsManager::RetryDelaySeconds(4), 240);
  EXPECT_EQ(vrel::AdsManager::RetryDelaySeconds(5), 300);
  EXPECT_EQ(vrel::AdsManager::RetryDelaySeconds(40), 300);

  LogCapture log;
  AdsRun run(AdsRun::kAppInfo, AdsMode::Fail);
  vrel::AdsManager& ads = run.Ads();
  run.CountCloses();
  EXPECT_TRUE(log.Contains(std::string("HandleInterstitialFailedToLoad event received with message: ") +
                           engine::HouseAdverts::kNetworkErrorMessage))
      << log.Text();
  EXPECT_FALSE(ads.IsFullReady());
  // Counts afresh in the whole captured log at each call, so the numbers below are running totals.
  const auto requests = [&] { return Occurrences(log.Text(), "ads: interstitial request"); };
  EXPECT_EQ(requests(), 1);
  // Failures at 1 s, then retries at 31 s (fails at 32) and 92 s (fails at 93).
  run.h.RunSeconds(29);
  EXPECT_EQ(requests(), 1) << "not before 30 s";
  run.h.RunSeconds(2);
  EXPECT_EQ(requests(), 2);
  run.h.RunSeconds(59);
  EXPECT_EQ(requests(), 2) << "the second wait is 60 s";
  run.h.RunSeconds(2);
  EXPECT_EQ(requests(), 3);
  EXPECT_EQ(run.closes, 0);

  // The network is back: the next retry (120 s after the last failure) fills, and the
  // waits start again from 30 s.
  run.Configure(AdsMode::AlwaysFill);
  // From 93 s this reaches 216 s: the fourth request goes out at 213 s and fills at 214 s.
  run.h.RunSeconds(123);
  EXPECT_EQ(requests(), 4);
  EXPECT_TRUE(ads.IsFullReady());
  EXPECT_TRUE(ads.CanShowVedioAds());
  // Longer than the largest wait of 300 s, so a retry left pending at any step would show up as a
  // fifth request.
  run.h.RunSeconds(400);
  EXPECT_EQ(requests(), 4) << "a loaded interstitial is not asked for again";
  EXPECT_FALSE(run.adverts().IsShowing());
}

TEST(AdsManagerFacade, AFailureOfAReplacedInterstitialStartsNoRetry) {
  LogCapture log;
  AdsRun run(AdsRun::kAppInfo, AdsMode::Fail);
  // Without waiting, the first request is still open when LoadAds replaces it. Only the current
  // interstitial's failure may plan a retry, hence a single log line.
  vrel::AdsManager& ads = run.Ads(false);
  ads.LoadAds();  // replaces the first before its answer; both fail
  run.h.RunSeconds(AdsRun::kDelay + 0.1f);
  EXPECT_EQ(Occurrences(log.Text(), "interstitial asked for again in 30 s"), 1) << log.Text();
}

TEST(AdsManagerFacade, WithAdvertsOffNothingLoadsAndEveryShowClosesAtOnce) {
  LogCapture log;
  AdsRun run(R"({"no_use_ads": true, "full_ads_ios_id": "full-ios"})");
  vrel::AdsManager& ads = run.Ads();
  EXPECT_FALSE(RewardedVideo::IsInitialized());
  EXPECT_FALSE(ads.interstitial);
  EXPECT_FALSE(log.Contains("ads: interstitial request"));
  EXPECT_FALSE(ads.IsFullReady());
  EXPECT_FALSE(ads.IsVedioReady());
  EXPECT_FALSE(ads.IsReady());
  run.CountCloses();
  ads.Show();
  EXPECT_EQ(run.closes, 0) << "Show has nothing to show";
  ads.ShowVedioAds();
  // No frame runs between the show and this check, so the event must be raised inside the call
  // itself.
  EXPECT_EQ(run.closes, 1) << "a free revive, at once";
  ads.ShowFullAds();
  EXPECT_EQ(run.closes, 2);
  run.h.RunSeconds(2);
  EXPECT_EQ(run.closes, 2);
  EXPECT_FALSE(run.adverts().IsShowing());
}

TEST(AdsManagerFacade, WithoutAnAppInfoRecordAdvertsRunOnTheBuiltInIds) {
  LogCapture log;
  // With nullptr the assets folder is made but holds no record. That must not be taken for adverts
  // switched off.
  AdsRun run(nullptr);
  vrel::AdsManager& ads = run.Ads();
  EXPECT_TRUE(log.Contains("AdsManager: no AppInfo, adverts on with the built-in ids")) << log.Text();
  EXPECT_EQ(ads.GetFullId(), vrel::AdsManager::kBuiltInIosFullId);
  EXPECT_EQ(ads.GetAdsId(), vrel::AdsManager::kBuiltInIosVideoId);
  EXPECT_TRUE(ads.IsFullReady());
  run.CountCloses();
  ads.ShowVedioAds();
  EXPECT_TRUE(run.adverts().IsShowingVideo()) << "no free revive for a missing record";
  run.CloseCard();
  // A closed video raises the event within the frames of the tap, without the 0.2 s delay an
  // interstitial has.
  EXPECT_EQ(run.closes, 1);
}

TEST(AdsManagerFacade, FieldsOfTheWrongTypeKeepAdvertsOnAndTheBuiltInIds) {
  LogCapture log;
  // Each field falls back by itself: the two of the wrong type keep their defaults while the valid
  // video id is still taken.
  AdsRun run(R"({"no_use_ads": "true", "full_ads_ios_id": 7, "video_ads_ios_id": "video-ios"})");
  vrel::AdsManager& ads = run.Ads();
  EXPECT_TRUE(log.Contains("AppInfo: field of the wrong type, default kept: no_use_ads"));
  EXPECT_TRUE(log.Contains("AdsManager: AppInfo gives no full_ads_ios_id, built-in id kept")) << log.Text();
  EXPECT_EQ(ads.GetFullId(), vrel::AdsManager::kBuiltInIosFullId);
  EXPECT_EQ(ads.GetAdsId(), "video-ios");
  EXPECT_TRUE(ads.IsFullReady()) << "a string is not a switch";
  run.CountCloses();
  ads.ShowFullAds();
  EXPECT_TRUE(run.adverts().IsShowing());
  EXPECT_EQ(run.closes, 0);
}

TEST(AdsManagerFacade, AdvertsOffIsReadOncePerRun) {
  {
    // The inner scope ends the first run before the second begins, because both set the one facade
    // instance and the global Helper::utcClock, and the destructor clears them.
    AdsRun run;
    vrel::AdsManager& ads = run.Ads();
    ASSERT_TRUE(ads.IsFullReady());
    // The record is read once a run: a file changed under it changes nothing until the next.
    enginetest::WriteFile(run.host().folders().ReadOnlyPath() + "/AppInfo.json", R"({"no_use_ads": true})");
    EXPECT_TRUE(ads.IsFullReady());
  }
  AdsRun run(R"({"no_use_ads": true})");
  vrel::AdsManager& ads = run.Ads();
  EXPECT_FALSE(ads.IsFullReady());
  EXPECT_FALSE(ads.IsVedioReady());
  run.CountCloses();
  ads.ShowVedioAds();
  EXPECT_EQ(run.closes, 1);
  EXPECT_FALSE(run.adverts().IsShowing());
}

TEST(AdsManagerFacade, ShowPrefersAVideo) {
  AdsRun run;
  vrel::AdsManager& ads = run.Ads();
  ads.Show();
  EXPECT_TRUE(run.adverts().IsShowingVideo());
}

TEST(AdsManagerFacade, CloseOfAnAdvertShownBeforeAResetReachesNoDroppedFacade) {
  AdsRun run;
  vrel::AdsManager& ads = run.Ads();
  int closes = 0;
  // Counts in a local variable, which outlives the facade dropped below.
  ads.OnAdsCloseEvent.Add([&closes] { ++closes; });
  ads.ShowFullAds();
  vrel::AdsManager::ResetInstance();
  run.CloseCard();
  // Longer than the 0.2 s close delay, so a delayed event would have arrived by now.
  run.h.RunSeconds(1);
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(run.adverts().IsShowing());
}

}  // namespace
