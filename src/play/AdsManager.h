#pragma once
// The game's advert counter: counts finished games in the stored settings and shows an
// advert once showAdAfterPlays games have been counted since the last one.
#include <cstdint>

#include "vrellib/Singleton.h"

namespace orbit {

class AdsManager : public vrel::Singleton<AdsManager> {
  ENGINE_COMPONENT(AdsManager)
 public:
  enum class AdType { NO_ADS = 0, VIDEO_ADS = 1, FULL_ADS = 2 };
  static constexpr const char* AdCounter = "AdCounter";

  AdType adType = AdType::FULL_ADS;
  bool showAdOnStart = false;  // kept for the scene; nothing reads it
  int32_t adCounter = 0;
  int32_t showAdAfterPlays = 3;

  // Makes the advert facade, so adverts are loading from the start of the main scene.
  void Awake() override;
  // Called after each finished game: an advert when due, then the count goes up by one.
  void RequestAd();
  // Resets the count (even when nothing can be shown), then shows by adType.
  void ShowAd();
};

}  // namespace orbit
