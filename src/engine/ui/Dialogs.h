#pragma once
// What a phone's native dialog package gives the game, drawn in-game above every canvas so
// it works headless: modal popups, short toasts, permission requests and image-sharing
// set-up. Laid out on the same 720x1280 reference as the game's canvases.
//
// One popup is on screen at a time; showing another while one is up queues it, and it
// appears when the one before is answered, so every popup gets its answer (a replaced one
// would never run its dismiss action). A popup takes no input in the frame it appears.
// The current-popup slot is the game's: the dialogs keep it and never change it.
// A toast lasts its seconds of real (unscaled) time, so a paused game still shows it, and
// fades out at the end; a new toast replaces the one showing.
// Popups outlive scene loads, as native ones would.
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/DialogPopup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Engine;

class Dialogs : public EngineSystem, public OverlayDrawer {
 public:
  static constexpr float kToastSeconds = 2;
  static constexpr float kToastFadeSeconds = 0.4f;
  static constexpr int kOverlayOrder = INT_MAX;  // above every canvas

  explicit Dialogs(Engine& engine);
  ~Dialogs() override;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  // The running engine's dialogs, made on first use.
  static Dialogs& Current();

  void Show(std::shared_ptr<DialogPopup> popup);
  bool IsShowing() const { return showing_ != nullptr; }
  const std::shared_ptr<DialogPopup>& showing() const { return showing_; }
  size_t queuedCount() const { return queue_.size(); }
  // Answers the popup on screen as a tap or the back key would; false when there is none
  // (or no such button).
  bool PressButton(size_t index);
  bool Dismiss();

  const std::shared_ptr<DialogPopup>& currentPopup() const { return currentPopup_; }
  void SetCurrentPopup(std::shared_ptr<DialogPopup> popup) { currentPopup_ = std::move(popup); }
  void ClearCurrentPopup() { currentPopup_.reset(); }

  void ShowToast(std::string text, float seconds = kToastSeconds);
  bool IsToastShowing() const;
  const std::string& toastText() const { return toastText_; }
  // 1 while showing, falling to 0 over the last kToastFadeSeconds.
  float ToastAlpha() const;

  // Desktop: granted at once (logged); the result arrives before this returns.
  void RequestPermission(std::string_view permission, std::function<void(bool granted)> onResult = {});
  // Desktop: nothing to prepare; logged.
  void PrepareImageSharing();

  // Where the popup on screen is, in screen pixels (empty rects when none).
  Rect PanelRect();
  Rect ButtonRect(size_t index);
  // The toast's plate as last drawn, in screen pixels (empty with no toast up).
  Rect ToastRect() const;

  // Called by the event system just before routines with this frame's pointer events.
  void HandleInput(const std::vector<PointerEvent>& events);

  int OverlayOrder() const override { return kOverlayOrder; }
  void DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) override;

 private:
  static constexpr int kHitInside = -1;
  static constexpr int kHitOutside = -2;
  static constexpr int kHitNone = -3;
  struct Layout {
    float scale = 1;
    Vector2 canvas{};
    Rect panel, title, message;
    std::vector<Rect> buttons;  // canvas units, as everything here
  };
  struct Press {
    bool active = false;
    int pointerId = 0;
    int target = kHitNone;
  };

  void ShowNext();
  void Close();
  void ComputeLayout(int screenWidth, int screenHeight);
  int HitTest(Vector2 screen) const;
  Rect ToScreen(const Rect& r) const;
  void LoadSprites();
  void DrawPopup(SpriteBatch& batch, const Matrix4& model);
  void DrawToast(SpriteBatch& batch, const Matrix4& model);

  Engine& engine_;
  std::deque<std::shared_ptr<DialogPopup>> queue_;
  std::shared_ptr<DialogPopup> showing_;
  std::shared_ptr<DialogPopup> currentPopup_;
  uint64_t shownFrame_ = 0;
  Press press_;
  Layout layout_;
  std::string titleWrapped_, messageWrapped_, toastWrapped_;
  std::string toastText_;
  double toastEnd_ = -1;
  float toastSeconds_ = kToastSeconds;
  double toastPlacedFor_ = -1;  // the toastEnd_ of the toast toastCentreY_ was worked out for
  float toastCentreY_ = 0;      // canvas units above the bottom
  Rect toastRect_{};            // canvas units
  Sprite panelSprite_, buttonSprite_;
  Sprite popupSprite_;
  bool spritesLoaded_ = false;
};

}  // namespace engine
