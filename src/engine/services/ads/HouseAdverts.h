#pragma once
// The local advert network behind InterstitialAd and RewardedVideo: "house adverts" for
// our other planes. A request fills after the configured delay with the configured fill
// rate (seeded draws, so runs repeat); a shown advert puts up an AdvertCard: a full-screen
// poster with a countdown, then a close button; a rewarded video runs for its length with
// a progress ring, offers "skip" after a while when allowed, and shows the close button at
// its end.
//
// Every delay and countdown runs in unscaled time, as an advert network's clock would:
// the game freezing its own time (time scale 0) does not hold an advert up.
//
// Notifications and results are sent from the engine's frame (step 6, before routines),
// never from inside LoadAd or Show, and a shown advert reports its end exactly once.
//
// Input: while a card is up it swallows every tap. The game's tap detector must skip
// its work while BlocksInput() is true; that covers the frame in which the closing tap
// is released, so the tap that closes an advert never reaches the game. Without GL
// (logic tests, --no-render) nothing is drawn but the buttons answer taps the same way.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/RewardedVideo.h"

namespace engine {

class AdRequest;
class AdvertCard;
class Engine;
struct InterstitialSlot;

class HouseAdverts : public EngineSystem {
 public:
  static constexpr const char* kNoFillMessage = "no fill";
  static constexpr const char* kNetworkErrorMessage = "network error: the advert server did not answer (timed out)";

  // Reads AdsConfig::LoadDefault().
  explicit HouseAdverts(Engine& engine);
  ~HouseAdverts() override;
  HouseAdverts(const HouseAdverts&) = delete;
  HouseAdverts& operator=(const HouseAdverts&) = delete;

  // The running engine's instance, made on first use; Current() is null without an engine.
  static HouseAdverts& Get();
  static HouseAdverts* Current();

  // New settings (and the seed they name). Fills already pending keep their due times;
  // a card on screen keeps its own countdown.
  void Configure(AdsConfig config);
  const AdsConfig& config() const { return config_; }
  // The card's sprites and text, made ready before the first advert is shown.
  void PrepareDrawing(int screenWidth, int screenHeight);
  void SetSeed(uint32_t seed);

  bool IsShowing() const;
  bool IsShowingVideo() const;
  bool BlocksInput() const;
  bool TakesPointer() const override { return BlocksInput(); }

  // The card's controls in screen pixels (origin bottom-left), for tests and the bot.
  Rect CloseButtonRect() const;
  Rect SkipButtonRect() const;
  bool CloseButtonVisible() const;
  bool SkipButtonVisible() const;
  // Until the close button (interstitial) or the end (video); 0 with no card.
  float SecondsLeft() const;
  // The poster on screen; empty with no card.
  const std::string& CardImage() const;
  // The poster the next advert shows (cards take turns); empty with none configured. It is
  // decoded ahead as each card closes, so only the card on screen or the next is held.
  std::string NextCardImage() const;

  // SDK side: InterstitialAd and RewardedVideo call these.
  void RequestInterstitial(const std::shared_ptr<InterstitialSlot>& slot, const AdRequest& request);
  void ShowInterstitial(const std::shared_ptr<InterstitialSlot>& slot);
  void InitializeVideo(std::string_view gameId);
  bool VideoInitialized() const { return videoInitialized_; }
  // An empty id names the default placement.
  bool PlacementReady(std::string_view placementId) const;
  std::string PlacementState(std::string_view placementId) const;
  void ShowVideo(std::string_view placementId, ShowOptions options);

  void BeforeRoutines() override;

 private:
  enum class Fill : uint8_t { Waiting, Ready, NoFill, Disabled };
  struct PendingLoad {
    std::shared_ptr<InterstitialSlot> slot;
    double due = 0;
  };
  struct Placement {
    std::string id;
    Fill fill = Fill::Waiting;
    double due = 0;  // of the next answer while waiting or after no fill
  };
  struct PendingResult {
    std::string placement;
    ShowOptions options;
  };
  // Whose advert the card on screen is.
  struct Showing {
    std::shared_ptr<InterstitialSlot> slot;  // interstitial
    std::string placement;                   // video
    ShowOptions options;                     // video
  };

  double Now() const;
  bool Fills();
  Placement* FindPlacement(std::string_view id);
  const Placement* FindPlacement(std::string_view id) const;
  void SyncPlacements();
  // Timings from the config; the next poster in turn.
  void PutUp(Showing showing, bool video);
  // The card closed by its close button (or Skip, for a video).
  void Close(bool skipped);
  void DeliverResults();
  void DeliverLoads(double now);
  void AnswerPlacements(double now);

  Engine& engine_;
  AdsConfig config_;
  std::mt19937 random_;
  std::vector<PendingLoad> loads_;
  std::vector<PendingLoad> dueLoads_;  // reused each frame
  std::vector<Placement> placements_;
  std::vector<PendingResult> results_;
  std::vector<PendingResult> delivering_;  // reused each frame
  std::unique_ptr<AdvertCard> card_;
  Showing showing_;
  std::string gameId_;
  bool videoInitialized_ = false;
  size_t nextCard_ = 0;
  uint64_t closedOnFrame_ = 0;  // frames count from 1
};

}  // namespace engine
