/*
 * Checks how adverts share the frame with the game: who gets a tap, whether touches work like the
 * mouse, and whether frames allocate. The fixture brings up an interstitial with the short timings
 * of its base class and counts closings. A probe component plays the part of the game and reads
 * input in both update phases. The last test uses no fixture, because it needs the calls to run
 * with no engine alive.
 */
#include "engine/services/ads/HouseAdverts.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/AdvertTest.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/RewardedVideo.h"
#include "support/AllocationCounter.h"

using namespace engine;
using enginetest::AdvertTest;

namespace {

// A game tap detector as the game writes one: it ignores taps while an advert has them.
class TapProbe : public Component {
  ENGINE_COMPONENT(TapProbe)
 public:
  int updateTaps = 0;
  int lateTaps = 0;
  void Update() override { updateTaps += GameTap(); }
  void LateUpdate() override { lateTaps += GameTap(); }

 private:
  // Tests the release, not the press, since the release is what closes a card and could leak into
  // the game in that same frame.
  static int GameTap() { return Input::GetMouseButtonUp(0) && !HouseAdverts::Get().BlocksInput() ? 1 : 0; }
};

class HouseAdvertsTest : public AdvertTest {
 protected:
  std::unique_ptr<InterstitialAd> ShownInterstitial() {
    auto ad = std::make_unique<InterstitialAd>("unit-1");
    ad->OnAdClosed.Add([this] { ++closed; });
    ad->LoadAd(AdRequest::Builder().Build());
    h.RunSeconds(kDelay);
    ad->Show();
    return ad;
  }
  int closed = 0;
};

TEST_F(HouseAdvertsTest, TheClosingTapNeverReachesTheGame) {
  auto* probe = h.engine().CreateGameObject("probe")->AddComponent<TapProbe>();
  h.Step();
  auto ad = ShownInterstitial();
  TapAt({360, 640});
  h.RunSeconds(kCountdown);
  TapClose();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(probe->updateTaps, 0);
  EXPECT_EQ(probe->lateTaps, 0) << "blocked through the frame the card closed in";
  h.Step();
  EXPECT_FALSE(adverts().BlocksInput()) << "the next frame is the game's again";
  // The point the card swallowed before now counts in both phases, so the zeros above come from
  // the blocking and not from a probe that hears nothing.
  TapAt({360, 640});
  EXPECT_EQ(probe->updateTaps, 1);
  EXPECT_EQ(probe->lateTaps, 1);
}

TEST_F(HouseAdvertsTest, TouchesWorkTheButtonsToo) {
  auto ad = ShownInterstitial();
  h.RunSeconds(kCountdown);
  Vector2 close = Centre(adverts().CloseButtonRect());
  Input::InjectTouch(1, close, true);
  // Gives the press a frame of its own before the release.
  h.Step();
  Input::InjectTouch(1, close, false);
  h.RunFrames(2);
  EXPECT_EQ(closed, 1);
}

TEST_F(HouseAdvertsTest, FramesWithACardUpOrFillsPendingAllocateNothing) {
  RewardedVideo::Initialize("game-1");
  h.RunSeconds(kDelay);
  RewardedVideo::Show();
  // Runs ahead of the counting, so what bringing up the card allocates is left out.
  h.RunFrames(2);
  {
    testsupport::AllocationScope scope;
    h.RunSeconds(kLength);  // countdown, skip, close appearing
    Input::InjectTap({360, 640});
    h.RunFrames(3);
    EXPECT_EQ(scope.Count(), 0u);
  }
  TapClose();
  {
    testsupport::AllocationScope scope;
    // Half the fill delay, so the refill is still pending throughout the scope.
    h.RunSeconds(kDelay / 2);  // the placement refilling
    EXPECT_EQ(scope.Count(), 0u);
  }
}

TEST(HouseAdvertsWithoutEngine, SdkCallsLogAndDoNothing) {
  ASSERT_EQ(Engine::Current(), nullptr);
  LogCapture log;
  InterstitialAd ad("unit-1");
  ad.LoadAd(AdRequest::Builder().Build());
  ad.Show();
  RewardedVideo::Initialize("game-1");
  int results = 0;
  // Unlike a show that fails with an engine running, this one does not call back: there is no
  // frame to deliver the result from. The four lines expected are one for each SDK call.
  RewardedVideo::Show(ShowOptions{.resultCallback = [&](ShowResult) { ++results; }});
  EXPECT_EQ(log.Count(), 4) << log.Text();
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_FALSE(RewardedVideo::IsInitialized());
  EXPECT_FALSE(RewardedVideo::IsReady());
  EXPECT_EQ(RewardedVideo::GetPlacementState(), RewardedVideo::kNotAvailable);
  EXPECT_EQ(results, 0);
}

}  // namespace
