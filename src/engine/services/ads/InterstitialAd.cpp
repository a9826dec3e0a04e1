/*
 * Forwards an interstitial's load and show calls to the running engine's HouseAdverts, sharing one
 * slot with it through a shared_ptr. Status and events live in that slot, so HouseAdverts can
 * still reach them after this object is gone.
 */
#include "engine/services/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/services/ads/internal/InterstitialSlot.h"

namespace engine {

InterstitialAd::InterstitialAd(std::string unitId)
    : slot_(std::make_shared<InterstitialSlot>()),
      OnAdLoaded(slot_->loaded),
      OnAdFailedToLoad(slot_->failedToLoad),
      OnAdClosed(slot_->closed) {
  slot_->unitId = std::move(unitId);
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest& request) {
  HouseAdverts* adverts = HouseAdverts::Current();
  if (!adverts) {
    LogError("ads: no engine, interstitial not requested " + slot_->unitId);
    return;
  }
  adverts->RequestInterstitial(slot_, request);
}

bool InterstitialAd::IsLoaded() const { return slot_->status == InterstitialStatus::Loaded; }

void InterstitialAd::Show() {
  HouseAdverts* adverts = HouseAdverts::Current();
  if (!adverts) {
    LogError("ads: no engine, interstitial not shown " + slot_->unitId);
    return;
  }
  adverts->ShowInterstitial(slot_);
}

void InterstitialAd::Destroy() {
  slot_->destroyed = true;
  // A showing slot keeps its status, because its card stays up until the player closes it; the
  // destroyed flag alone marks it. From Loaded, the change makes IsLoaded() false at once.
  if (slot_->status != InterstitialStatus::Showing) slot_->status = InterstitialStatus::Destroyed;
}

const std::string& InterstitialAd::unitId() const { return slot_->unitId; }

}  // namespace engine
