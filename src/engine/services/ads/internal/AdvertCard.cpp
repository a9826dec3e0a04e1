#include "engine/services/ads/internal/AdvertCard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "engine/render/Assets.h"
#include "engine/gfx/UiFont.h"

namespace engine {
namespace {

// Frame times summed in floating point fall just short of round figures.
constexpr float kTimeEpsilon = 1e-4f;
// Control sizes on the 720x1280 reference card.
constexpr float kReferenceWidth = 720, kReferenceHeight = 1280;
constexpr float kCornerSize = 120, kMargin = 32;
constexpr float kSkipWidth = 240, kSkipHeight = 72;
constexpr float kProgressHeight = 10;
// Text sizes as parts of their control's height.
constexpr float kCountSize = 0.45f, kSkipTextSize = 0.5f;

void Quad(SpriteBatch& batch, const Texture* texture, const Rect& r, Color color, Vector2 uvMin = {0, 0},
          Vector2 uvMax = {1, 1}) {
  batch.DrawQuad(texture,
                 {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x + r.width, r.y + r.height},
                  Vector2{r.x, r.y + r.height}},
                 uvMin, uvMax, color);
}

void DrawSprite(SpriteBatch& batch, const Sprite& sprite, const Rect& r, Color color) {
  if (sprite.texture) Quad(batch, sprite.texture.get(), r, color, sprite.UvMin(), sprite.UvMax());
}

}  // namespace

AdvertCard::AdvertCard(Engine& engine) : engine_(engine) {}

// The overlay entry is left alone: the engine drops its systems after its last frame,
// and the render system may already be gone by then.
AdvertCard::~AdvertCard() = default;

AdvertCard::Layout AdvertCard::LayoutFor(float w, float h) {
  Layout l;
  l.screen = Rect{0, 0, w, h};
  l.scale = std::max(0.01f, std::min(w / kReferenceWidth, h / kReferenceHeight));
  float corner = kCornerSize * l.scale, margin = kMargin * l.scale;
  l.close = Rect{w - margin - corner, h - margin - corner, corner, corner};
  float skipH = kSkipHeight * l.scale;
  l.skip = Rect{margin, h - margin - (corner + skipH) * 0.5f, kSkipWidth * l.scale, skipH};
  return l;
}

void AdvertCard::PutUp(Content content) {
  shownAt_ = Time::unscaledTimeAsDouble();
  content_ = std::move(content);
  pressed_ = Control::None;
  RenderSystem* rs = engine_.FindSystem<RenderSystem>();
  if (rs && rs->HasContext()) {
    rs->AddOverlay(this);
    overlayHost_ = rs;
  }
}

void AdvertCard::TakeDown() {
  content_.reset();
  pressed_ = Control::None;
  if (overlayHost_) {
    overlayHost_->RemoveOverlay(this);
    overlayHost_ = nullptr;
  }
  // A poster is a screenful of pixels wanted a few seconds a game: it is let go here.
  if (!posterPath_.empty()) {
    poster_ = Sprite{};
    Assets::ReleaseImage(posterPath_, /*lend=*/true);  // the next poster goes into its storage
    posterPath_.clear();
  }
}

const std::string& AdvertCard::Image() const {
  static const std::string kNone;
  return content_ ? content_->image : kNone;
}

float AdvertCard::Elapsed() const {
  return content_ ? static_cast<float>(Time::unscaledTimeAsDouble() - shownAt_) : 0.f;
}

AdvertCard::Layout AdvertCard::ScreenLayout() const {
  return LayoutFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Rect AdvertCard::CloseButtonRect() const { return ScreenLayout().close; }

Rect AdvertCard::SkipButtonRect() const { return ScreenLayout().skip; }

bool AdvertCard::CloseButtonVisible() const { return content_ && Elapsed() + kTimeEpsilon >= content_->length; }

bool AdvertCard::SkipButtonVisible() const {
  return content_ && content_->video && content_->skippable && Elapsed() + kTimeEpsilon >= content_->skipAfter &&
         !CloseButtonVisible();
}

float AdvertCard::SecondsLeft() const { return content_ ? std::max(0.f, content_->length - Elapsed()) : 0.f; }

AdvertCard::Control AdvertCard::ControlAt(Vector2 p) const {
  Layout l = ScreenLayout();
  if (CloseButtonVisible() && l.close.Contains(p)) return Control::Close;
  if (SkipButtonVisible() && l.skip.Contains(p)) return Control::Skip;
  return Control::None;
}

void AdvertCard::Press(Vector2 p) { pressed_ = ControlAt(p); }

// A button acts when the press that began on it is released on it, as buttons do.
AdvertCard::Control AdvertCard::Release(Vector2 p) {
  if (pressed_ == Control::None) return Control::None;
  Control was = pressed_;
  pressed_ = Control::None;
  return ControlAt(p) == was ? was : Control::None;
}

AdvertCard::Control AdvertCard::HandlePointer() {
  if (!content_) return Control::None;
  // Touches also arrive as the pointer on phones; the first button worked ends the card,
  // so a second release of the same tap finds nothing to work.
  if (Input::GetMouseButtonDown(0)) Press(Input::mousePosition());
  if (Input::GetMouseButtonUp(0))
    if (Control c = Release(Input::mousePosition()); c != Control::None) return c;
  for (int i = 0, n = Input::touchCount(); i < n; ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      Press(t.position);
    } else if (t.phase == TouchPhase::Ended) {
      if (Control c = Release(t.position); c != Control::None) return c;
    }
  }
  return Control::None;
}

void AdvertCard::LoadSprites() {
  if (uiLoaded_) return;
  closeIcon_ = Assets::LoadSprite("ui/close.png");
  disc_ = Assets::LoadSprite("ui/disc.png");
  ring_ = Assets::LoadSprite("ui/ring.png");
  button_ = Assets::LoadSprite("ui/button.png");
  uiLoaded_ = true;
}

void AdvertCard::PrepareDrawing(int screenWidth, int screenHeight) {
  LoadSprites();
  Layout layout = LayoutFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  UiFont::Get().Prepare("0123456789", layout.close.height * kCountSize);
  UiFont::Get().Prepare("Skip", layout.skip.height * kSkipTextSize);
}

void AdvertCard::DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) {
  if (!content_) return;
  LoadSprites();
  if (posterPath_ != content_->image) {
    posterPath_ = content_->image;
    poster_ = posterPath_.empty() ? Sprite{} : Assets::LoadSprite(posterPath_);
  }
  Layout layout = LayoutFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  batch.Begin(Matrix4::Ortho(0, static_cast<float>(screenWidth), 0, static_cast<float>(screenHeight), -1, 1));
  Draw(batch, layout);
  batch.End();
}

// Plain quads first (backdrop and progress bar share the batch's white texture), then
// the sprites, then all text, so a card costs few texture switches and draw calls.
void AdvertCard::Draw(SpriteBatch& batch, const Layout& l) {
  const Content& card = *content_;
  float w = l.screen.width, h = l.screen.height;
  const Color shade{0, 0, 0, 0.55f};
  bool closeShown = CloseButtonVisible(), skipShown = SkipButtonVisible();
  Quad(batch, nullptr, l.screen, Color::Black());
  Rect bar{0, 0, w, kProgressHeight * l.scale};
  if (card.video) {
    float progress = card.length > 0 ? Clamp01(Elapsed() / card.length) : 1.f;
    Quad(batch, nullptr, Rect{bar.x, bar.y, w * progress, bar.height}, Color::White());
  }
  // The poster fitted whole, centred on the black backdrop, above the progress bar.
  if (poster_.texture && poster_.rect.width > 0 && poster_.rect.height > 0) {
    float fit = std::min(w / poster_.rect.width, (h - (card.video ? bar.height : 0)) / poster_.rect.height);
    float pw = poster_.rect.width * fit, ph = poster_.rect.height * fit;
    float bottom = card.video ? bar.height : 0;
    DrawSprite(batch, poster_, Rect{(w - pw) * 0.5f, bottom + (h - bottom - ph) * 0.5f, pw, ph}, Color::White());
  }
  DrawSprite(batch, disc_, l.close, shade);
  if (closeShown) DrawSprite(batch, closeIcon_, l.close, Color::White());
  else DrawSprite(batch, ring_, l.close, Color::White());
  if (skipShown) DrawSprite(batch, button_, l.skip, Color{0.1f, 0.08f, 0.18f, 0.85f});

  TextStyle style;
  style.align = TextAlign::Center;
  style.verticalAlign = TextVerticalAlign::Middle;
  if (!closeShown) {
    // Whole seconds left, inside the ring.
    std::array<char, 16> digits{};
    int left = static_cast<int>(std::ceil(SecondsLeft() - kTimeEpsilon));
    std::snprintf(digits.data(), digits.size(), "%d", std::max(0, left));
    style.size = l.close.height * kCountSize;
    UiFont::Get().Draw(batch, digits.data(), l.close, style);
  }
  if (skipShown) {
    style.size = l.skip.height * kSkipTextSize;
    UiFont::Get().Draw(batch, "Skip", l.skip, style);
  }
}

}  // namespace engine
