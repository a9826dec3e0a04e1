// The ring round the revive count-down follows the number and starts full on each show.
#include <gtest/gtest.h>

#include "engine/ui/UiImage.h"
#include "play/ReviveRun.h"
#include "screens/CountDownRing.h"
#include "screens/UIController.h"

using orbit::CountDownRing;

namespace {

// Checks the ring's fill in two ways: ShareOf is called directly with number texts, then a revive
// offer runs frame by frame and fillAmount is compared with the number shown. The offer opens
// twice in one run, so the refill is tested on a ring that has emptied.
TEST(CountDownRing, ReadsTheShareLeftFromTheNumber) {
  struct Case {
    const char* text;
    float share;
  };
  // With a full count of 5, "4" gives 4/5 = 0.8, "9" is capped at 1 and "-2" at 0; text that is
  // not wholly a number, such as "3s", reads as full.
  for (Case c : {Case{"5", 1}, Case{"4", 0.8f}, Case{"0", 0}, Case{"9", 1}, Case{"-2", 0}, Case{"", 1}, Case{"3s", 1},
                 Case{"x", 1}}) {
    EXPECT_FLOAT_EQ(CountDownRing::ShareOf(c.text, 5), c.share) << '"' << c.text << '"';
  }
  EXPECT_FLOAT_EQ(CountDownRing::ShareOf("2", 0), 1) << "no count to share";
}

TEST(CountDownRing, SweepsDownWithTheCountAndStartsFullOnTheNextOffer) {
  playtest::ReviveRun run{playtest::ReviveSetup{.mainScene = false}};
  auto* ring = run.offer->transform().Find("contain/TimeRing")->gameObject()->GetComponent<engine::UiImage>();
  ASSERT_NE(ring, nullptr);
  run.ui->TootleAdsScreen(true, [] {}, [] {});
  run.Frames(1);
  EXPECT_FLOAT_EQ(ring->fillAmount, 1);
  run.Frames(24);  // the number reads 4
  ASSERT_EQ(run.Count(), "4");
  EXPECT_GT(ring->fillAmount, 0.8f) << "it sweeps, it does not jump";
  run.Frames(10);
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.8f);
  run.Run(2.2f);
  ASSERT_FALSE(run.OfferShown());
  EXPECT_FLOAT_EQ(ring->fillAmount, 0);

  run.ui->TootleAdsScreen(true, [] {}, [] {});
  // No frame runs after the second show, so the call itself has to refill the ring.
  EXPECT_FLOAT_EQ(ring->fillAmount, 1);
}

}  // namespace
