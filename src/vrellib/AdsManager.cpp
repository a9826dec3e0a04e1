/*
 * Loads and shows interstitials and rewarded videos, and tells listeners when one has ended. Init
 * takes the ids from the record, starts the video SDK and calls LoadAds, which also runs after
 * each ShowFullAds and after a failed load. A closed interstitial reaches OnAdsClose through a
 * short delay, a video through HandleShowResult. Callbacks can outlive both the manager and the
 * interstitial they were made for, so they check life_ before touching a member and, where it
 * matters, loadGeneration_.
 */
#include "vrellib/AdsManager.h"

#include <string>
#include <utility>

#include "engine/services/HostPlatform.h"
#include "engine/core/Log.h"
#include "engine/ui/Dialogs.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/RewardedVideo.h"
#include "vrellib/AppInfo.h"
#include "vrellib/Helper.h"

namespace vrel {
namespace {

// An id the record does not give keeps the built-in one: an empty unit id loads nothing.
void CopyId(const std::string& from, std::string& to, const char* field) {
  if (from.empty()) {
    engine::LogWarning(std::string("AdsManager: AppInfo gives no ") + field + ", built-in id kept " + to);
    return;
  }
  to = from;
}

}  // namespace

// Defined here rather than in the header, where InterstitialAd is only declared: the unique_ptr
// needs the complete type to delete it.
AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

AdsManager* AdsManager::GetInstance() { return InitialisedInstance(); }

bool AdsManager::AdsOff() {
  const AppInfo* info = AppInfo::Get();
  return info && info->no_use_ads;
}

void AdsManager::Init() {
  engine::Dialogs::Current().PrepareImageSharing();
  // Must come before the ids are used below: GetAdsId and GetFullId return the built-in values
  // until LoadID has replaced them.
  LoadID();
  if (AdsOff()) {
    engine::Log("AdsManager: adverts off");
    return;
  }
  // The house adverts serve every platform, so the video SDK starts on desktop as well.
  const std::string videoId = GetAdsId();
  engine::RewardedVideo::Initialize(videoId);
  engine::Log("video ads id:" + videoId);
  engine::Log("full ads id:" + GetFullId());
  LoadAds();
  ads_times = 0;
}

void AdsManager::LoadID() {
  const AppInfo* info = AppInfo::Get();
  if (!info) {
    engine::LogWarning("AdsManager: no AppInfo, adverts on with the built-in ids");
    return;
  }
  CopyId(info->video_ads_ios_id, ios_video_ads_id, "video_ads_ios_id");
  CopyId(info->video_ads_android_id, android_video_ads_id, "video_ads_android_id");
  CopyId(info->full_ads_android_id, android_full_ads_id, "full_ads_android_id");
  CopyId(info->full_ads_ios_id, ios_full_ads_id, "full_ads_ios_id");
}

void AdsManager::LoadAds() {
  interstitial = std::make_unique<engine::InterstitialAd>(GetFullId());
  requestFullAds = engine::AdRequest::Builder().AddTestDevice(android_device_id).Build();
  std::weak_ptr<int> life = life_;
  // Each call makes the callbacks of earlier interstitials stale. If request 3 fails and
  // ShowFullAds starts request 4 before the retry fires, the retry still holds 3 and does nothing,
  // so it cannot throw away the newer interstitial.
  const uint32_t generation = ++loadGeneration_;
  interstitial->OnAdLoaded.Add([this, life, generation] {
    engine::Log("HandleInterstitialLoaded event received.");
    if (!life.expired() && generation == loadGeneration_) failuresInARow_ = 0;
  });
  // Asked again later: otherwise one failure leaves the game without interstitials (and
  // so with far fewer revives) until it restarts, as the next request follows a show.
  interstitial->OnAdFailedToLoad.Add([this, life, generation](const std::string& message) {
    engine::Log("HandleInterstitialFailedToLoad event received with message: " + message);
    if (life.expired() || generation != loadGeneration_) return;
    const float delay = RetryDelaySeconds(++failuresInARow_);
    engine::Log("AdsManager: interstitial asked for again in " + std::to_string(static_cast<int>(delay)) + " s");
    Helper::DelayCall(delay, [this, life, generation] {
      if (!life.expired() && generation == loadGeneration_) LoadAds();
    });
  });
  // No generation check here, unlike the two handlers above: ShowFullAds replaces the interstitial
  // right after showing it, so its close normally arrives with an older generation and must still
  // be reported. The life check is repeated after the delay because the manager may go away
  // meanwhile.
  interstitial->OnAdClosed.Add([this, life] {
    engine::Log("HandInterstitialClosed event");
    Helper::DelayCall(kCloseDelaySeconds, [this, life] {
      if (!life.expired()) OnAdsClose();
    });
  });
  interstitial->LoadAd(*requestFullAds);
}

// Counts from 1 for the first failure: 1 gives 30 s, 2 gives 60, 3 gives 120, 4 gives 240, and 5
// reaches 480, which is cut to 300. The loop stops once the limit is passed, so a long run of
// failures cannot overflow the delay.
float AdsManager::RetryDelaySeconds(int failuresInARow) {
  float delay = kFirstRetrySeconds;
  for (int i = 1; i < failuresInARow && delay < kLongestRetrySeconds; ++i) delay *= 2;
  return delay < kLongestRetrySeconds ? delay : kLongestRetrySeconds;
}

bool AdsManager::IsFullReady() const {
  if (AdsOff()) return false;
  return interstitial && interstitial->IsLoaded();
}

void AdsManager::ShowFullAds() {
  if (AdsOff()) {
    // Nothing will be shown, so the close is raised at once and a caller waiting for it can go on.
    OnAdsClose();
    return;
  }
  if (interstitial) interstitial->Show();
  LoadAds();
}

bool AdsManager::IsVedioReady() const {
  if (AdsOff()) return false;
  engine::Log(std::string(RewardedPlacementId) + " state:" +
              engine::RewardedVideo::GetPlacementState(RewardedPlacementId) +
              "normal state:" + engine::RewardedVideo::GetPlacementState());
  return engine::RewardedVideo::IsReady(RewardedPlacementId) || engine::RewardedVideo::IsReady();
}

void AdsManager::ShowVedioAds() {
  const int64_t now = Helper::GetTimeStamp(true);
  if (AdsOff()) {
    OnAdsClose();
    return;
  }
  if (VedioIntervalPassed(now) && IsVedioReady()) {
    // The interval counts from the start of a video, not from its end.
    last_show_vedio_timestamp = Helper::GetTimeStamp(true);
    vedioShown_ = true;
    std::weak_ptr<int> life = life_;
    engine::ShowOptions options{.resultCallback = [this, life](engine::ShowResult result) {
      if (!life.expired()) HandleShowResult(result);
    }};
    // The video's own placement is preferred and the SDK's default one is the fallback, matching
    // the two tests in IsVedioReady. The options are moved in just one of the branches.
    if (engine::RewardedVideo::IsReady(RewardedPlacementId))
      engine::RewardedVideo::Show(RewardedPlacementId, std::move(options));
    else
      engine::RewardedVideo::Show(std::move(options));
    return;
  }
  if (IsFullReady()) ShowFullAds();
}

bool AdsManager::VedioIntervalPassed(int64_t now) const {
  // With the default length of 300, a video started at 1000 holds the next one back at 1299 and
  // lets it through at 1300.
  return !vedioShown_ || now - last_show_vedio_timestamp >= vedio_time_length;
}

bool AdsManager::CanShowVedioAds() const {
  if (AdsOff()) return false;
  // Mirrors the order of tests in ShowVedioAds; change the two together, or an offer could be made
  // that the show does not honour.
  return (VedioIntervalPassed(Helper::GetTimeStamp(true)) && IsVedioReady()) || IsFullReady();
}

bool AdsManager::IsReady() const {
  if (AdsOff()) return false;
  // Both are asked, so the video states reach the log either way.
  const bool full = IsFullReady();
  const bool video = IsVedioReady();
  return full || video;
}

void AdsManager::Show() {
  if (!IsReady()) return;
  // The interval is not tested here. A video that is ready too early still goes to ShowVedioAds,
  // which then shows a loaded interstitial instead.
  if (IsVedioReady()) ShowVedioAds();
  else if (IsFullReady()) ShowFullAds();
}

void AdsManager::OnAdsClose() { OnAdsCloseEvent.Raise(); }

void AdsManager::HandleShowResult(engine::ShowResult result) {
  engine::Log(std::string("AdsManager video result:") + engine::ShowResultName(result));
  // A skipped video counts as watched; a failed one ends nothing that was shown.
  if (result == engine::ShowResult::Skipped || result == engine::ShowResult::Finished) OnAdsClose();
}

std::string AdsManager::GetFullId() const {
  return engine::HostPlatform::IsAndroid() ? android_full_ads_id : ios_full_ads_id;
}

std::string AdsManager::GetAdsId() const {
  return engine::HostPlatform::IsAndroid() ? android_video_ads_id : ios_video_ads_id;
}

}  // namespace vrel
