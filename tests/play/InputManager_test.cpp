/*
 * Checks that InputManager reports a touch as the game's own only when it lands on the open field,
 * not on a button or an advert card. A probe component adds up the reported touches frame by
 * frame, and the test compares that running total before, during and after an interstitial.
 */
#include "play/InputManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/AdvertTest.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

using orbit::InputManager;

namespace {

// Counts the game taps as the plane sees them, in its frame step.
class TapCounter : public engine::Component {
  ENGINE_COMPONENT(TapCounter)
 public:
  int taps = 0;
  void Update() override { taps += InputManager::Instance()->TouchDown() ? 1 : 0; }
};

class InputManagerTest : public enginetest::AdvertTest {
 protected:
  void SetUp() override {
    AdvertTest::SetUp();
    engine::Engine& e = h.engine();
    e.CreateGameObject("GameManager")->AddComponent<InputManager>();
    counter = e.CreateGameObject("probe")->AddComponent<TapCounter>();
    // A button in the lower-left corner of the 720x1280 screen.
    engine::GameObject* canvas = e.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* button = e.CreateGameObject("button", canvas);
    auto* rect = button->AddComponent<engine::RectTransform>();
    // Both anchors sit in the corner, so the position is an offset from there. A tap at (100, 100)
    // meets the button, while (360, 640) is well clear of it.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = {100, 100};
    rect->sizeDelta = {200, 200};
    button->AddComponent<engine::UiImage>();
    button->AddComponent<engine::Button>();
    h.Step();
  }
  TapCounter* counter = nullptr;
};

TEST_F(InputManagerTest, TapsOnTheUiOrUnderAnAdvertCardAreNotTheGames) {
  TapAt({360, 640});
  EXPECT_EQ(counter->taps, 1) << "a tap on the field";
  TapAt({100, 100});
  EXPECT_EQ(counter->taps, 1) << "a tap on a button";

  auto ad = std::make_unique<engine::InterstitialAd>("unit-1");
  ad->LoadAd(engine::AdRequest::Builder().Build());
  // Loading takes time, so the delay has to pass before the advert is shown.
  h.RunSeconds(kDelay);
  ad->Show();
  h.Step();
  ASSERT_TRUE(adverts().IsShowing());
  TapAt({360, 640});
  // The card can be closed only after its countdown, so this wait comes before TapClose.
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_FALSE(adverts().IsShowing());
  EXPECT_EQ(counter->taps, 1) << "neither a tap on the card nor the one that closes it";
  TapAt({360, 640});
  EXPECT_EQ(counter->taps, 2) << "the field is the game's again";
}

}  // namespace
