#pragma once
// The advert facade: owns the interstitial, drives the rewarded-video SDK, keeps videos
// at least vedio_time_length seconds apart (falling back to an interstitial), and
// reports the end of every advert it showed through OnAdsCloseEvent, exactly once.
// With adverts switched off in AppInfo every Show raises OnAdsCloseEvent at once.
//
// A build without an AppInfo record runs with adverts on and the built-in ids (so a
// missing record never hands out free revives); an id the record leaves empty, or
// gives with the wrong type, keeps its built-in value too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/ads/AdRequest.h"
#include "vrellib/NormalSingleton.h"

namespace engine {
class InterstitialAd;
enum class ShowResult : uint8_t;
}  // namespace engine

namespace vrel {

class AdsManager : public NormalSingleton<AdsManager> {
 public:
  static constexpr const char* RewardedPlacementId = "rewardedVideo";
  // Built-in settings; the record's ids replace the first four in LoadID.
  static constexpr const char* kBuiltInIosVideoId = "orbit-video-ios";
  static constexpr const char* kBuiltInAndroidVideoId = "orbit-video-android";
  static constexpr const char* kBuiltInAndroidFullId = "orbit-interstitial-android";
  static constexpr const char* kBuiltInIosFullId = "orbit-interstitial-ios";
  static constexpr const char* kBuiltInTestDeviceId = "orbit-test-device";
  static constexpr float kCloseDelaySeconds = 0.2f;
  // A failed interstitial is asked for again after 30 s, doubling up to 5 min.
  static constexpr float kFirstRetrySeconds = 30;
  static constexpr float kLongestRetrySeconds = 300;
  static float RetryDelaySeconds(int failuresInARow);

  std::string ios_video_ads_id = kBuiltInIosVideoId;
  std::string android_video_ads_id = kBuiltInAndroidVideoId;
  std::string android_full_ads_id = kBuiltInAndroidFullId;
  std::string ios_full_ads_id = kBuiltInIosFullId;
  std::string android_device_id = kBuiltInTestDeviceId;
  std::unique_ptr<engine::InterstitialAd> interstitial;
  std::optional<engine::AdRequest> requestFullAds;
  engine::Event<> OnAdsCloseEvent;

  AdsManager();
  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  // Made on first use, which runs Init.
  static AdsManager* GetInstance();
  void Init();
  void LoadID();
  void LoadAds();

  bool IsFullReady() const;
  void ShowFullAds();
  bool IsVedioReady() const;
  void ShowVedioAds();
  // Whether ShowVedioAds would put an advert up now: a ready video past the interval, or
  // else a loaded interstitial. False when adverts are off. The revive offer is made and
  // honoured on this one test, so an offer never ends in "no video".
  bool CanShowVedioAds() const;
  // This engine has no editor, so the editor's "always ready" never applies.
  bool IsReady() const;
  void Show();
  void OnAdsClose();

  // The running platform's ids: Android's on Android, iOS's everywhere else.
  std::string GetFullId() const;
  std::string GetAdsId() const;

  int32_t AdsTime() const { return ads_times; }
  void AdsTime(int32_t value) { ads_times = value; }
  int32_t VedioTimeLength() const { return vedio_time_length; }
  void VedioTimeLength(int32_t value) { vedio_time_length = value; }

 private:
  static bool AdsOff();
  bool VedioIntervalPassed(int64_t now) const;
  void HandleShowResult(engine::ShowResult result);

  int32_t ads_times = 0;
  int32_t vedio_time_length = 300;
  int64_t last_show_vedio_timestamp = 0;
  // Failed interstitial loads since the last one that filled; sets the retry's delay.
  int failuresInARow_ = 0;
  // Bumped by every LoadAds, so a retry or a failure of a replaced interstitial is ignored.
  uint32_t loadGeneration_ = 0;
  // Tells "no video yet" from a video started at second 0, so the first is never held back.
  bool vedioShown_ = false;
  // Notifications of dropped interstitials still arrive; they find this gone after a reset.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vrel
