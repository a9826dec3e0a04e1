/*
 * Follows an interstitial from request to closing: fill or failure after the delay, the countdown,
 * the tap that closes it and the notifications sent on the way. Tests drive time by stepping the
 * harness, with a fill delay of 1 s and a countdown of 2 s. The subscribers count into a record in
 * the fixture and not in the advert, so notifications can still be checked after the advert object
 * is gone. Results arrive from a frame, so a test has to step the engine after a call before it
 * looks for them.
 */
#include "engine/services/ads/InterstitialAd.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/AdvertTest.h"

using namespace engine;
using enginetest::AdvertTest;

namespace {

// Tests that loop over cases assign an empty record at the start of each, so that counts do not
// carry over.
struct Counts {
  int loaded = 0;
  int closed = 0;
  std::vector<std::string> failures;
};

class InterstitialTest : public AdvertTest {
 protected:
  // Subscribed the way the facade does it, counting into a record that outlives the ad.
  std::unique_ptr<InterstitialAd> Make(const std::string& unit = "unit-1") {
    auto ad = std::make_unique<InterstitialAd>(unit);
    ad->OnAdLoaded.Add([this] { ++counts.loaded; });
    ad->OnAdFailedToLoad.Add([this](std::string message) { counts.failures.push_back(std::move(message)); });
    ad->OnAdClosed.Add([this] { ++counts.closed; });
    return ad;
  }
  // Names one test device, which is the count that the request's log line reports.
  static AdRequest Request() { return AdRequest::Builder().AddTestDevice("test-device").Build(); }
  std::unique_ptr<InterstitialAd> Loaded() {
    auto ad = Make();
    ad->LoadAd(Request());
    h.RunSeconds(kDelay);
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ad->IsLoaded());
    return ad;
  }
  Counts counts;
};

TEST_F(InterstitialTest, LoadsAfterTheDelayNotBeforeAndNotifiesOnce) {
  auto ad = Make();
  LogCapture log;
  ad->LoadAd(Request());
  EXPECT_TRUE(log.Contains("ads: interstitial request unit-1 test devices 1"));
  // Stops at 0.9 s of the 1 s delay; the 0.1 s below reaches it.
  h.RunSeconds(kDelay - 0.1f);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(counts.loaded, 0);
  h.RunSeconds(0.1f);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(counts.loaded, 1);
  EXPECT_TRUE(log.Contains("ads: interstitial loaded unit-1"));
  h.RunSeconds(3);
  EXPECT_EQ(counts.loaded, 1);
  EXPECT_TRUE(counts.failures.empty());
}

TEST_F(InterstitialTest, FailedLoadsSendTheirMessageOnce) {
  struct Case {
    const char* name;
    AdsMode mode;
    float fillRate;
    const char* message;
  };
  // The forced modes run with a fill rate of 1, which shows that the mode wins over the rate. In
  // Normal mode the rate decides, and 0 gives the same message as having no fill.
  for (const Case& k : {Case{"nofill", AdsMode::NoFill, 1, HouseAdverts::kNoFillMessage},
                        Case{"fail", AdsMode::Fail, 1, HouseAdverts::kNetworkErrorMessage},
                        Case{"rate 0", AdsMode::Normal, 0, HouseAdverts::kNoFillMessage}}) {
    counts = {};
    AdsConfig c = Timings(k.mode);
    c.fillRate = k.fillRate;
    adverts().Configure(c);
    auto ad = Make();
    LogCapture log;
    ad->LoadAd(Request());
    // Waits 3 s beyond the delay, so a failure reported twice would show up in the list.
    h.RunSeconds(kDelay + 3);
    EXPECT_FALSE(ad->IsLoaded()) << k.name;
    EXPECT_EQ(counts.loaded, 0) << k.name;
    EXPECT_EQ(counts.failures, std::vector<std::string>{k.message}) << k.name;
    EXPECT_TRUE(log.Contains(std::string("ads: interstitial failed to load unit-1: ") + k.message)) << k.name;
  }
}

TEST_F(InterstitialTest, FillRateDrawsRepeatWithTheSeed) {
  // Configures with the seed, requests 24 adverts and writes one character for each, '1' for
  // filled. Configuring again with the same seed has to restart the draws, or the second run would
  // carry on where the first stopped.
  auto outcomes = [this](uint32_t seed) {
    AdsConfig c = Timings(AdsMode::Normal);
    c.fillRate = 0.5f;
    c.seed = seed;
    adverts().Configure(c);
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 24; ++i) {
      ads.push_back(Make("u" + std::to_string(i)));
      ads.back()->LoadAd(Request());
    }
    h.RunSeconds(kDelay);
    std::string filled;
    for (auto& ad : ads) filled += ad->IsLoaded() ? '1' : '0';
    return filled;
  };
  std::string first = outcomes(7);
  EXPECT_EQ(outcomes(7), first);
  // Guards against a run that is repeatable merely because each draw comes out the same.
  EXPECT_NE(first.find('1'), std::string::npos) << first;
  EXPECT_NE(first.find('0'), std::string::npos) << first;
}

TEST_F(InterstitialTest, ShowPutsTheCardUpAndTheCloseButtonAfterTheCountdown) {
  auto ad = Loaded();
  ad->Show();
  EXPECT_TRUE(adverts().IsShowing());
  EXPECT_TRUE(adverts().BlocksInput());
  EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is used up";
  EXPECT_FALSE(adverts().CloseButtonVisible());
  h.RunSeconds(kCountdown - 0.1f);
  EXPECT_FALSE(adverts().CloseButtonVisible());
  // At 1.9 s of 2 s about 0.1 s is left; the tolerance allows for time moving in whole frames.
  EXPECT_NEAR(adverts().SecondsLeft(), 0.1f, 0.02f);
  h.RunSeconds(0.1f);
  EXPECT_TRUE(adverts().CloseButtonVisible());
  EXPECT_TRUE(adverts().IsShowing()) << "only the player closes it";
  EXPECT_EQ(counts.closed, 0);
}

TEST_F(InterstitialTest, TapOnCloseClosesAndNotifiesExactlyOnce) {
  auto ad = Loaded();
  ad->Show();
  h.RunSeconds(kCountdown);
  LogCapture log;
  TapClose();
  EXPECT_FALSE(adverts().IsShowing());
  EXPECT_EQ(counts.closed, 1);
  EXPECT_TRUE(log.Contains("ads: interstitial closed unit-1"));
  // The card is gone, so a tap on the same spot must not send a second notification.
  TapClose();
  h.RunSeconds(1);
  EXPECT_EQ(counts.closed, 1);
  ad->Show();  // used up: nothing comes up, nothing is sent
  h.RunSeconds(kCountdown);
  EXPECT_FALSE(adverts().IsShowing());
  EXPECT_EQ(counts.closed, 1);
}

TEST_F(InterstitialTest, TapsThatMissTheCloseButtonDoNothing) {
  struct Case {
    const char* name;
    float tapAfter;  // seconds after Show
    bool onClose;
  };
  // The early tap lands at 1 s, on the spot where the button will be. The 2 s that follow take the
  // card past its countdown, so a tap remembered from before would close it then.
  for (const Case& k : {Case{"elsewhere", kCountdown, false}, Case{"close before it appears", kCountdown / 2, true}}) {
    counts = {};
    auto ad = Loaded();
    ad->Show();
    h.RunSeconds(k.tapAfter);
    TapAt(k.onClose ? Centre(adverts().CloseButtonRect()) : Vector2{360, 640});
    h.RunSeconds(kCountdown);
    EXPECT_TRUE(adverts().IsShowing()) << k.name;
    EXPECT_EQ(counts.closed, 0) << k.name;
    TapClose();  // the card still answers a proper tap
    EXPECT_EQ(counts.closed, 1) << k.name;
  }
}

TEST_F(InterstitialTest, PressOnCloseReleasedElsewhereDoesNothing) {
  auto ad = Loaded();
  ad->Show();
  h.RunSeconds(kCountdown);
  // The press hits the button and the release misses it. Both have to be on the button for the
  // card to close.
  Input::InjectPointerDown(Centre(adverts().CloseButtonRect()));
  h.Step();
  Input::InjectPointerUp({10, 10});
  h.RunFrames(2);
  EXPECT_TRUE(adverts().IsShowing());
  EXPECT_EQ(counts.closed, 0);
}

TEST_F(InterstitialTest, NotificationsNeverArriveInsideLoadOrShow) {
  bool inside = false;
  int outsideCalls = 0;
  auto ad = std::make_unique<InterstitialAd>("unit-1");
  // The flag is raised just around LoadAd and Show, so a subscriber called from within either one
  // fails here. The final count of 2 is one load and one close, which proves that the checks ran.
  auto check = [&] {
    EXPECT_FALSE(inside);
    ++outsideCalls;
  };
  ad->OnAdLoaded.Add(check);
  ad->OnAdClosed.Add(check);
  inside = true;
  ad->LoadAd(Request());
  inside = false;
  h.RunSeconds(kDelay);
  inside = true;
  ad->Show();
  inside = false;
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_EQ(outsideCalls, 2);
}

TEST_F(InterstitialTest, DroppedAdvertStillDeliversItsNotifications) {
  auto loading = Make("dropped-loading");
  loading->LoadAd(Request());
  // Destroys the advert while its fill is pending. Dropping the object does not cancel the
  // request, unlike Destroy.
  loading.reset();
  h.RunSeconds(kDelay);
  EXPECT_EQ(counts.loaded, 1);

  auto shown = Loaded();
  shown->Show();
  auto next = Make("next");  // what the facade does: show, then make the next one at once
  next->LoadAd(Request());
  // The assignment destroys the advert whose card is on screen, yet its closing is still reported.
  // The new one fills behind the card, as the 2 s countdown outlasts the 1 s delay.
  shown = std::move(next);
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_EQ(counts.closed, 1);
  EXPECT_TRUE(shown->IsLoaded());
}

TEST_F(InterstitialTest, DestroyCancelsAPendingLoadButNotACardOnScreen) {
  auto pending = Make();
  pending->LoadAd(Request());
  pending->Destroy();
  // Runs past the moment of the fill: a cancelled request reports neither success nor failure.
  h.RunSeconds(kDelay + 1);
  EXPECT_EQ(counts.loaded, 0);
  EXPECT_TRUE(counts.failures.empty());
  LogCapture log;
  pending->LoadAd(Request());
  EXPECT_EQ(log.Count(), 1) << "a destroyed advert refuses requests";

  auto shown = Loaded();
  shown->Show();
  shown->Destroy();
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_EQ(counts.closed, 1);
}

TEST_F(InterstitialTest, BusyAdvertsRefuseAndSecondCardWaitsItsTurn) {
  auto ad = Make();
  ad->LoadAd(Request());
  LogCapture log;
  // The first request is still pending, so this one is refused with a log line and adds no second
  // answer.
  ad->LoadAd(Request());
  EXPECT_TRUE(log.Contains("busy"));
  h.RunSeconds(kDelay);
  EXPECT_EQ(counts.loaded, 1) << "one answer for one accepted request";

  auto other = Loaded();
  ad->Show();
  // A refused show does not use up the fill, so the same advert can be shown once the first card
  // is closed.
  other->Show();
  EXPECT_TRUE(other->IsLoaded()) << "refused while another card is up, still loaded";
  h.RunSeconds(kCountdown);
  TapClose();
  other->Show();
  EXPECT_TRUE(adverts().IsShowing());
}

TEST_F(InterstitialTest, FrozenGameTimeDoesNotHoldTheAdvertUp) {
  // Set before loading, so both the fill delay and the countdown have to run on unscaled time.
  Time::SetTimeScale(0);
  auto ad = Loaded();
  ad->Show();
  h.RunSeconds(kCountdown);
  EXPECT_TRUE(adverts().CloseButtonVisible());
}

TEST_F(InterstitialTest, ThrowingSubscriberIsLoggedAndOthersStillHear) {
  auto ad = Make();
  ad->OnAdLoaded.Add([] { throw std::runtime_error("boom"); });
  ad->LoadAd(Request());
  LogCapture log;
  // The exception must not leave the frame: it is caught and logged with the unit's name.
  h.RunSeconds(kDelay);
  EXPECT_EQ(counts.loaded, 1);
  EXPECT_TRUE(log.Contains("callback error unit-1: boom"));
}

TEST_F(InterstitialTest, PostersComeInTurn) {
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    auto ad = Loaded();
    ad->Show();
    seen.push_back(adverts().CardImage());
    h.RunSeconds(kCountdown);
    TapClose();
  }
  // The timings set no card list, so these are the defaults of the config. The fourth show wraps
  // round to the first card.
  EXPECT_EQ(seen, (std::vector<std::string>{"ads/card_1.png", "ads/card_2.png", "ads/card_3.png", "ads/card_1.png"}));
}

}  // namespace
