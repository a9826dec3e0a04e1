#pragma once
// The interstitial-ad SDK's advert object, served by the house adverts:
//   auto ad = std::make_unique<InterstitialAd>(unitId);
//   ad->OnAdLoaded.Add(...); ad->OnAdFailedToLoad.Add(...); ad->OnAdClosed.Add(...);
//   ad->LoadAd(AdRequest::Builder().AddTestDevice(id).Build());
//   ... if (ad->IsLoaded()) ad->Show();
// Notifications come from the engine's frame, never from inside LoadAd or Show, and
// still arrive after the object is dropped (Destroy() is what cancels them). A shown
// advert sends OnAdClosed exactly once, when the player closes its card.
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

class AdRequest;
struct InterstitialSlot;

class InterstitialAd {
 private:
  std::shared_ptr<InterstitialSlot> slot_;  // first: the events below refer into it

 public:
  explicit InterstitialAd(std::string unitId);
  ~InterstitialAd();
  // The events are references into the shared slot, so the object stays where it is made.
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Answered after the fill delay by OnAdLoaded or OnAdFailedToLoad(message). A request
  // while one is pending, loaded or showing is refused with one log line.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // Puts the card up when loaded (IsLoaded() is false from then on); otherwise one log
  // line and nothing, and no notification follows.
  void Show();
  // Drops a pending request and a loaded advert without notifying. A card already on
  // screen stays until closed and still sends OnAdClosed.
  void Destroy();
  const std::string& unitId() const;

  Event<>& OnAdLoaded;
  Event<std::string>& OnAdFailedToLoad;
  Event<>& OnAdClosed;
};

}  // namespace engine
