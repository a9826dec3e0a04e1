#pragma once
// A headless engine with short, fixed advert timings, and taps on the card's controls.
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Math.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"

namespace enginetest {

class AdvertTest : public ::testing::Test {
 protected:
  static constexpr float kDelay = 1;      // fill delay
  static constexpr float kCountdown = 2;  // interstitial close button
  static constexpr float kLength = 4;     // video
  static constexpr float kSkipAfter = 1;
  static constexpr float kRetry = 3;

  static engine::AdsConfig Timings(engine::AdsMode mode = engine::AdsMode::AlwaysFill) {
    engine::AdsConfig c;
    c.fillRate = 1;
    c.fillDelaySeconds = kDelay;
    c.interstitialCountdownSeconds = kCountdown;
    c.videoLengthSeconds = kLength;
    c.videoSkippable = true;
    c.videoSkipAfterSeconds = kSkipAfter;
    c.videoRetrySeconds = kRetry;
    c.mode = mode;
    return c;
  }
  void SetUp() override { adverts().Configure(Timings()); }

  engine::HouseAdverts& adverts() { return h.engine().GetSystem<engine::HouseAdverts>(); }
  static engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
  // Down in the next frame, up in the one after.
  void TapAt(engine::Vector2 p) {
    h.Tap(p);
    h.RunFrames(2);
  }
  void TapClose() { TapAt(Centre(adverts().CloseButtonRect())); }
  void TapSkip() { TapAt(Centre(adverts().SkipButtonRect())); }

  engine::Harness h;
};

}  // namespace enginetest
