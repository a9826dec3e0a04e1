#pragma once
// Used only inside the engine: the advert HouseAdverts has on screen. A full-screen poster
// with a countdown ring that turns into a close button; a video adds a progress bar and,
// when allowed, a "Skip" button after a while. The card lays itself out, draws itself and
// tells which of its buttons a tap worked; what closing means is the network's business.
// Its clock is the unscaled one, as the network's is.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/gfx/Sprite.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class Engine;
class Font;

class AdvertCard : public OverlayDrawer {
 public:
  static constexpr int kOverlayOrder = 1 << 20;  // above every canvas and dialog

  enum class Control : uint8_t { None, Close, Skip };
  // Screen pixels, origin bottom-left.
  struct Layout {
    Rect screen, close, skip;
    float scale = 1;
  };
  struct Content {
    bool video = false;
    float length = 0;  // interstitial: the countdown; video: its running time
    bool skippable = false;
    float skipAfter = 0;
    std::string image;  // the poster; empty draws none
  };

  explicit AdvertCard(Engine& engine);
  ~AdvertCard() override;
  AdvertCard(const AdvertCard&) = delete;
  AdvertCard& operator=(const AdvertCard&) = delete;

  static Layout LayoutFor(float width, float height);

  // From now on; a press begun before it counts for nothing.
  void PutUp(Content content);
  void TakeDown();
  bool IsUp() const { return content_.has_value(); }
  bool IsVideo() const { return content_ && content_->video; }
  // Empty with no card.
  const std::string& Image() const;

  // At the screen's current size.
  Rect CloseButtonRect() const;
  Rect SkipButtonRect() const;
  bool CloseButtonVisible() const;
  bool SkipButtonVisible() const;
  // Until the close button (interstitial) or the end (video); 0 with no card.
  float SecondsLeft() const;

  // Takes this frame's pointer and touches: the button that a press began on and was
  // released on, the first such; None otherwise.
  Control HandlePointer();

  int OverlayOrder() const override { return kOverlayOrder; }
  void DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) override;

 private:
  float Elapsed() const;
  Layout ScreenLayout() const;
  Control ControlAt(Vector2 p) const;
  void Press(Vector2 p);
  Control Release(Vector2 p);
  void Draw(SpriteBatch& batch, const Layout& layout);

  Engine& engine_;
  std::optional<Content> content_;
  double shownAt_ = 0;
  Control pressed_ = Control::None;
  RenderSystem* overlayHost_ = nullptr;

  // Drawing, made on the first drawn frame.
  std::unique_ptr<Font> font_;
  std::string posterPath_;
  Sprite poster_;
  Sprite closeIcon_, disc_, ring_, button_;
  bool uiLoaded_ = false;
};

}  // namespace engine
