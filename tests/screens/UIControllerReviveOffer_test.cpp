// The revive offer on its own: the count-down, the watch and close buttons, and what
// the offer does with absent actions and a panel missing a part.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialogs.h"
#include "play/ReviveRun.h"
#include "screens/UIController.h"
#include "vrellib/AdsManager.h"

using playtest::ReviveRun;
using playtest::ReviveSetup;

namespace {

// Leaves the main scene out and keeps the other settings at their defaults. Tests that need
// adverts or the video off build their own ReviveSetup instead.
constexpr ReviveSetup kOfferOnly{.mainScene = false};

// Counts how often the watch and decline actions run, so a test can tell once from twice or never.
// The actions capture this, so a Calls object must stay where it is while the offer may still
// invoke them.
struct Calls {
  int watch = 0;
  int no = 0;
  orbit::UIController::Action Watch() {
    return [this] { ++watch; };
  }
  orbit::UIController::Action No() {
    return [this] { ++no; };
  }
};

TEST(ReviveOffer, CountsFiveToZeroHalfASecondApartThenHidesAndDeclinesOnce) {
  ReviveRun run{kOfferOnly};
  Calls calls;
  run.ui->TootleAdsScreen(true, calls.Watch(), calls.No());
  EXPECT_TRUE(run.OfferShown());
  EXPECT_EQ(run.Count(), "5");
  struct Sample {
    int frame;  // since the offer was shown, at 60 frames a second
    const char* count;
  };
  int at = 0;
  // Frames 23 and 25 bracket the first change, about 0.4 s in. Frames 42, 72, 102 and 132 are 30
  // apart, so each falls at the same point of its own half second.
  for (Sample s : {Sample{12, "5"}, Sample{23, "5"}, Sample{25, "4"}, Sample{42, "4"}, Sample{72, "3"},
                   Sample{102, "2"}, Sample{132, "1"}, Sample{147, "0"}}) {
    run.Frames(s.frame - at);
    at = s.frame;
    EXPECT_EQ(run.Count(), s.count) << "frame " << s.frame;
    EXPECT_TRUE(run.OfferShown()) << "frame " << s.frame;
  }
  EXPECT_EQ(calls.no, 0);
  run.Frames(153 - at);
  EXPECT_FALSE(run.OfferShown());
  EXPECT_EQ(calls.no, 1);
  // Longer than a whole count-down, so a second decline would have time to show.
  run.Run(3);
  EXPECT_EQ(calls.no, 1);
  EXPECT_EQ(calls.watch, 0);
}

TEST(ReviveOffer, ShowingAgainRestartsAtFiveAndOnlyTheNewDeclineRuns) {
  ReviveRun run{kOfferOnly};
  Calls first, second;
  run.ui->TootleAdsScreen(true, first.Watch(), first.No());
  run.Frames(72);
  ASSERT_EQ(run.Count(), "3");
  run.ui->TootleAdsScreen(true, second.Watch(), second.No());
  EXPECT_EQ(run.Count(), "5");
  // The first count-down had run 72 frames and would be gone by frame 153, which is 81 frames from
  // here.
  run.Frames(84);  // past where the first count-down would have ended
  EXPECT_TRUE(run.OfferShown());
  EXPECT_EQ(run.Count(), "3");
  run.Frames(153 - 84);
  EXPECT_FALSE(run.OfferShown());
  run.Run(3);
  EXPECT_EQ(first.no, 0);
  EXPECT_EQ(second.no, 1);
}

TEST(ReviveOffer, WatchAndCloseEachRunTheirOwnActionOnceAndStopTheCount) {
  struct Case {
    const char* button;
    int watch, no;
    bool shownAfter;  // the caller hides the offer after a watch, not the offer itself
  };
  for (const Case& c : {Case{"contain/btn", 1, 0, true}, Case{"contain/btn_close", 0, 1, false}}) {
    SCOPED_TRACE(c.button);
    // With adsOff the watch action runs in the frame of the press, so no advert has to be played
    // to its end first.
    ReviveRun run{ReviveSetup{.adsOff = true, .mainScene = false}};
    Calls calls;
    run.ui->TootleAdsScreen(true, calls.Watch(), calls.No());
    run.Frames(42);
    run.Press(c.button);
    EXPECT_EQ(calls.watch, c.watch) << "at once, in the frame of the click";
    EXPECT_EQ(calls.no, c.no);
    EXPECT_EQ(run.OfferShown(), c.shownAfter);
    run.Run(3);
    EXPECT_EQ(run.Count(), "4") << "the count stopped";
    EXPECT_EQ(calls.watch, c.watch);
    EXPECT_EQ(calls.no, c.no);
  }
}

TEST(ReviveOffer, AWatchPressWithNoAdvertToShowSaysSoAndTheCountRunsOut) {
  struct Case {
    const char* what;
    ReviveSetup setup;
    bool videoFirst;  // a video watched just before: the next one is held back for 300 s
  };
  const Case cases[] = {
      {"nothing loaded", ReviveSetup{.videoOff = true, .mainScene = false}, false},
      {"video held back, no interstitial", kOfferOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReviveRun run{c.setup};
    vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
    if (c.videoFirst) {
      // Plays a video and closes it, then waits two fill delays for the next to load. IsVedioReady
      // is true by then, so the press below is refused because of the hold and not because nothing
      // is loaded.
      ads->ShowVedioAds();
      ASSERT_TRUE(run.Until([&] { return run.adverts().CloseButtonVisible(); }, ReviveRun::kVideoLength + 1));
      run.TapAdvertClose();
      run.Run(ReviveRun::kFillDelay * 2);
      ASSERT_TRUE(ads->IsVedioReady());
    }
    ads->interstitial->Destroy();
    ASSERT_FALSE(ads->IsFullReady());
    Calls calls;
    run.ui->TootleAdsScreen(true, calls.Watch(), calls.No());
    run.Frames(12);
    run.Press("contain/btn");
    EXPECT_FALSE(run.adverts().IsShowing());
    engine::Dialogs& dialogs = engine::Dialogs::Current();
    EXPECT_TRUE(dialogs.IsToastShowing());
    EXPECT_EQ(dialogs.toastText(), "No video available right now");
    // 12 + 30 puts the count at frame 42, where an undisturbed one reads 4. The 2.3 s after that
    // reach frame 180, past the 153 by which the offer hides.
    run.Frames(30);
    EXPECT_EQ(run.Count(), "4") << "the count goes on";
    run.Run(2.3f);
    EXPECT_FALSE(run.OfferShown());
    EXPECT_EQ(calls.no, 1);
    EXPECT_EQ(calls.watch, 0);
  }
}

TEST(ReviveOffer, HiddenWithNoActionsItsButtonsDoNothing) {
  ReviveRun run{ReviveSetup{.adsOff = true, .mainScene = false}};
  Calls calls;
  run.ui->TootleAdsScreen(true, calls.Watch(), calls.No());
  // Replaces both earlier actions with empty ones. Had the offer kept the old ones, the clicks
  // below would show up in calls.
  run.ui->TootleAdsScreen(false, nullptr, nullptr);
  EXPECT_FALSE(run.OfferShown());
  // Pressed all the same (they are hidden): empty actions are skipped, never called.
  run.Button("contain/btn")->onClick.Invoke();
  run.Button("contain/btn_close")->onClick.Invoke();
  EXPECT_EQ(calls.watch, 0);
  EXPECT_EQ(calls.no, 0);
}

TEST(ReviveOffer, APanelWithoutItsNumberStillCountsDownAndDeclines) {
  ReviveRun run{kOfferOnly};
  run.h->engine().Destroy(run.offer->transform().Find("contain/Time")->gameObject());
  run.Frames(1);
  engine::LogCapture log;
  Calls calls;
  run.ui->TootleAdsScreen(true, calls.Watch(), calls.No());
  EXPECT_TRUE(log.Contains("revive offer: no count-down text")) << log.Text();
  // 2.6 s is 156 frames, just past the 153 a complete panel needs, so the missing text must not
  // slow the count.
  run.Run(2.6f);
  EXPECT_FALSE(run.OfferShown());
  EXPECT_EQ(calls.no, 1);
}

}  // namespace
