#pragma once
// One "process" for advert tests: a headless engine whose house adverts have short,
// fixed timings, services on temporary folders with our own AppInfo record, a wall
// clock the test sets, and a fresh advert facade (not yet made: GetInstance makes it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Math.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "vrellib/AdsManager.h"
#include "vrellib/Helper.h"

namespace vreltest {

class AdsRun {
 public:
  static constexpr float kDelay = 1;      // fill delay
  static constexpr float kCountdown = 2;  // interstitial close button
  static constexpr float kLength = 4;     // video
  static constexpr float kSkipAfter = 1;
  static constexpr int64_t kStartClock = 1'700'000'000;
  static constexpr const char* kAppInfo = R"({
    "no_use_ads": false,
    "full_ads_ios_id": "full-ios", "full_ads_android_id": "full-android",
    "video_ads_ios_id": "video-ios", "video_ads_android_id": "video-android"
  })";

  // appInfo: the record's text; nullptr for a build without one.
  explicit AdsRun(const char* appInfo = kAppInfo, engine::AdsMode mode = engine::AdsMode::AlwaysFill) {
    vrel::AdsManager::ResetInstance();
    if (appInfo) enginetest::WriteFile(tmp_ / "assets/AppInfo.json", appInfo);
    else std::filesystem::create_directories(tmp_ / "assets");
    host_ = std::make_unique<engine::ServiceHost>(
        engine::ServiceHostDef{.assetsDir = tmp_ / "assets", .dataDir = tmp_ / "data", .openUrls = false});
    Configure(mode);
    vrel::Helper::utcClock = [this] { return std::chrono::system_clock::time_point{} + std::chrono::seconds(clock); };
  }
  ~AdsRun() {
    vrel::AdsManager::ResetInstance();
    vrel::Helper::utcClock = nullptr;
  }
  AdsRun(const AdsRun&) = delete;
  AdsRun& operator=(const AdsRun&) = delete;

  void Configure(engine::AdsMode mode) {
    engine::AdsConfig c;
    c.fillRate = 1;
    c.fillDelaySeconds = kDelay;
    c.interstitialCountdownSeconds = kCountdown;
    c.videoLengthSeconds = kLength;
    c.videoSkippable = true;
    c.videoSkipAfterSeconds = kSkipAfter;
    c.mode = mode;
    adverts().Configure(c);
  }

  engine::HouseAdverts& adverts() { return h.engine().GetSystem<engine::HouseAdverts>(); }
  engine::ServiceHost& host() { return *host_; }
  // Made (and its Init run) on the first call, with the fills answered.
  vrel::AdsManager& Ads(bool waitForFills = true) {
    vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
    if (waitForFills && !made_) h.RunSeconds(kDelay);
    made_ = true;
    return *ads;
  }
  // Counts the raises of the facade's OnAdsCloseEvent from now on.
  void CountCloses() {
    vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Add([this] { ++closes; });
  }

  static engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
  // Down in the next frame, up in the one after.
  void TapAt(engine::Vector2 p) {
    h.Tap(p);
    h.RunFrames(2);
  }
  void TapClose() { TapAt(Centre(adverts().CloseButtonRect())); }
  void TapSkip() { TapAt(Centre(adverts().SkipButtonRect())); }
  // Waits out the card's countdown or running time, then closes it.
  void CloseCard() {
    h.RunSeconds(adverts().SecondsLeft() + 0.05f);
    TapClose();
  }

  int64_t clock = kStartClock;  // whole seconds since 1970
  int closes = 0;
  engine::Harness h;

 private:
  enginetest::TempFolder tmp_;
  std::unique_ptr<engine::ServiceHost> host_;
  bool made_ = false;
};

}  // namespace vreltest
