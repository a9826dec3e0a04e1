#pragma once
// Settings of the house adverts that stand in for the advert networks, read from
// ads/config.json in the data folder. Times are real (unscaled) seconds.
//
//   fill_rate                       0..1, chance that a request fills
//   fill_delay_seconds              from a request (or a placement's refill) to its answer
//   interstitial_countdown_seconds  an interstitial card's wait before its close button
//   video_length_seconds            a rewarded video's running time
//   video_skippable, video_skip_after_seconds   whether and when "skip" appears
//   video_retry_seconds             a placement with no fill asks again after this
//   default_placement, placements, disabled_placements   rewarded-video placement ids
//   cards                           poster images shown in turn
//   seed                            of the fill-rate draws, so runs repeat
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Normal draws against fill_rate; the others are the command line's test modes.
enum class AdsMode : uint8_t { Normal, AlwaysFill, NoFill, Fail };

struct AdsConfig {
  static constexpr const char* kPath = "ads/config.json";

  float fillRate = 1;
  float fillDelaySeconds = 1.5f;
  float interstitialCountdownSeconds = 5;
  float videoLengthSeconds = 15;
  bool videoSkippable = true;
  float videoSkipAfterSeconds = 5;
  float videoRetrySeconds = 30;
  std::string defaultPlacement = "video";
  std::vector<std::string> placements = {"video", "rewardedVideo"};
  std::vector<std::string> disabledPlacements;
  std::vector<std::string> cards = {"ads/card_1.png", "ads/card_2.png", "ads/card_3.png"};
  uint32_t seed = 1;
  AdsMode mode = AdsMode::Normal;

  // Missing fields keep their defaults; numbers are clamped to sensible ranges.
  static AdsConfig FromJson(const nlohmann::json& doc);
  // A missing or broken file logs one line and gives the defaults.
  static AdsConfig Load(const std::string& path);
  // The data folder's file with the command line's override applied.
  static AdsConfig LoadDefault();

  // "fill" (always fills), "nofill" (never fills), "fail" (loads fail with a network
  // error, video shows fail). Anything else logs one line and changes nothing.
  bool ApplyOverride(std::string_view mode);
  static bool IsOverride(std::string_view mode);
  // Set by the command line (--ads) before the advert system starts; "" for none.
  static bool SetCommandLineOverride(std::string_view mode);
  static const std::string& CommandLineOverride();
};

}  // namespace engine
