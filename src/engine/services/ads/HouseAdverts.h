#pragma once
// The local advert network behind InterstitialAd and RewardedVideo: "house adverts" for
// our other planes. A request fills after the configured delay with the configured fill
// rate (seeded draws, so runs repeat); a shown advert is a full-screen poster card with a
// countdown, then a close button; a rewarded video runs for its length with a progress
// ring, offers "skip" after a while when allowed, and shows the close button at its end.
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
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/RewardedVideo.h"
#include "engine/gfx/Sprite.h"

namespace engine {

class AdRequest;
class Engine;
class Font;
struct InterstitialSlot;

class HouseAdverts : public EngineSystem, public OverlayDrawer {
 public:
  static constexpr const char* kNoFillMessage = "no fill";
  static constexpr const char* kNetworkErrorMessage = "network error: the advert server did not answer (timed out)";
  static constexpr int kOverlayOrder = 1 << 20;  // above every canvas and dialog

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
  void SetSeed(uint32_t seed);

  bool IsShowing() const { return card_.has_value(); }
  bool IsShowingVideo() const { return card_ && card_->video; }
  bool BlocksInput() const;

  // The card's controls in screen pixels (origin bottom-left), for tests and the bot.
  Rect CloseButtonRect() const;
  Rect SkipButtonRect() const;
  bool CloseButtonVisible() const;
  bool SkipButtonVisible() const;
  // Until the close button (interstitial) or the end (video); 0 with no card.
  float SecondsLeft() const;
  // The poster on screen; empty with no card.
  const std::string& CardImage() const;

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
  int OverlayOrder() const override { return kOverlayOrder; }
  void DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) override;

 private:
  enum class Fill : uint8_t { Waiting, Ready, NoFill, Disabled };
  enum class Control : uint8_t { None, Close, Skip };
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
  struct Card {
    bool video = false;
    std::shared_ptr<InterstitialSlot> slot;  // interstitial
    std::string placement;                   // video
    ShowOptions options;                     // video
    double shownAt = 0;
    float length = 0;  // interstitial: the countdown; video: its running time
    bool skippable = false;
    float skipAfter = 0;
    std::string image;
  };
  struct Layout {
    Rect screen, close, skip;
    float scale = 1;
  };

  static Layout LayoutFor(float width, float height);
  double Now() const;
  float Elapsed() const;
  bool Fills();
  Placement* FindPlacement(std::string_view id);
  const Placement* FindPlacement(std::string_view id) const;
  void SyncPlacements();
  void PutUp(Card card);
  void HandlePointer();
  void Press(Vector2 p);
  void Release(Vector2 p);
  Control ControlAt(Vector2 p) const;
  void Close(Control via);
  void DeliverResults();
  void DeliverLoads(double now);
  void AnswerPlacements(double now);
  void DrawCard(SpriteBatch& batch, const Layout& layout);

  Engine& engine_;
  AdsConfig config_;
  std::mt19937 random_;
  std::vector<PendingLoad> loads_;
  std::vector<PendingLoad> dueLoads_;  // reused each frame
  std::vector<Placement> placements_;
  std::vector<PendingResult> results_;
  std::vector<PendingResult> delivering_;  // reused each frame
  std::optional<Card> card_;
  std::string gameId_;
  bool videoInitialized_ = false;
  size_t nextCard_ = 0;
  Control pressed_ = Control::None;
  uint64_t closedOnFrame_ = 0;  // frames count from 1
  RenderSystem* overlayHost_ = nullptr;

  // Drawing, made on the first drawn frame.
  std::unique_ptr<Font> font_;
  std::string posterPath_;
  Sprite poster_;
  Sprite closeIcon_, disc_, ring_, button_;
  bool uiLoaded_ = false;
};

}  // namespace engine
