#include "play/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/services/ads/RewardedVideo.h"
#include "vrellib/AdsManager.h"

namespace orbit {
namespace {

// The count is not worth a save of its own: it goes out with the next one.
void Store(int32_t value) {
  if (engine::Settings* settings = engine::Services::Current().settings) settings->SetInt(AdsManager::AdCounter, value);
  else engine::LogWarning("AdsManager: no settings, AdCounter not stored");
}

}  // namespace

// Made here rather than at the first crash: a facade made then has nothing loaded yet, so
// the first game could never be revived.
void AdsManager::Awake() { vrel::AdsManager::GetInstance(); }

void AdsManager::RequestAd() {
  const engine::Settings* settings = engine::Services::Current().settings;
  adCounter = settings ? settings->GetInt(AdCounter, 0) : 0;
  if (adCounter >= showAdAfterPlays) ShowAd();
  adCounter += 1;
  Store(adCounter);
}

void AdsManager::ShowAd() {
  adCounter = 0;
  Store(0);
  switch (adType) {
    case AdType::VIDEO_ADS:
      // Nothing waits for this one's result.
      if (engine::RewardedVideo::IsReady()) engine::RewardedVideo::Show();
      break;
    case AdType::FULL_ADS: {
      vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
      if (ads->IsFullReady()) ads->ShowFullAds();
      break;
    }
    case AdType::NO_ADS: break;
  }
}

}  // namespace orbit
