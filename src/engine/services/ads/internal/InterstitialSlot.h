#pragma once
// The part of an interstitial that outlives its InterstitialAd object: the house advert
// system holds it until the last notification of a load or a show has been sent, so a
// dropped advert object still delivers them.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class InterstitialStatus : uint8_t { Idle, Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

struct InterstitialSlot {
  std::string unitId;
  InterstitialStatus status = InterstitialStatus::Idle;
  bool destroyed = false;  // refuses new requests; a card on screen still closes normally
  Event<> loaded;
  Event<std::string> failedToLoad;
  Event<> closed;
};

}  // namespace engine
