#include "engine/services/ads/HouseAdverts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/internal/InterstitialSlot.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"

namespace engine {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Frame times summed in floating point fall just short of round figures.
constexpr float kTimeEpsilon = 1e-4f;
// Control sizes on the 720x1280 reference card.
constexpr float kReferenceWidth = 720, kReferenceHeight = 1280;
constexpr float kCornerSize = 120, kMargin = 32;
constexpr float kSkipWidth = 240, kSkipHeight = 72;
constexpr float kProgressHeight = 10;

const char* ModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Normal: return "normal";
    case AdsMode::AlwaysFill: return "fill";
    case AdsMode::NoFill: return "nofill";
    case AdsMode::Fail: return "fail";
  }
  return "?";
}

// Callbacks are game code: whatever they throw ends there, not in the frame.
template <class F>
void Notify(const char* what, const std::string& who, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError(std::string("ads: ") + what + " callback error " + who + ": " + e.what());
  } catch (...) {
    LogError(std::string("ads: ") + what + " callback error " + who + ": unknown error");
  }
}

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

HouseAdverts::HouseAdverts(Engine& engine)
    : engine_(engine), config_(AdsConfig::LoadDefault()), random_(config_.seed) {
  std::array<char, 96> line{};
  std::snprintf(line.data(), line.size(), "ads: house adverts fill %.2f delay %.1f s mode %s", config_.fillRate,
                config_.fillDelaySeconds, ModeName(config_.mode));
  Log(line.data());
}

// The overlay entry is left alone: the engine drops its systems after its last frame,
// and the render system may already be gone by then.
HouseAdverts::~HouseAdverts() = default;

HouseAdverts& HouseAdverts::Get() { return Engine::Current()->GetSystem<HouseAdverts>(); }

HouseAdverts* HouseAdverts::Current() {
  Engine* e = Engine::Current();
  return e ? &e->GetSystem<HouseAdverts>() : nullptr;
}

void HouseAdverts::Configure(AdsConfig config) {
  config_ = std::move(config);
  random_.seed(config_.seed);
  SyncPlacements();
}

void HouseAdverts::SetSeed(uint32_t seed) {
  config_.seed = seed;
  random_.seed(seed);
}

double HouseAdverts::Now() const { return Time::unscaledTimeAsDouble(); }

float HouseAdverts::Elapsed() const { return card_ ? static_cast<float>(Now() - card_->shownAt) : 0.f; }

bool HouseAdverts::Fills() {
  switch (config_.mode) {
    case AdsMode::AlwaysFill:
    case AdsMode::Fail: return true;  // failing modes fail on their own path
    case AdsMode::NoFill: return false;
    case AdsMode::Normal: break;
  }
  if (config_.fillRate >= 1) return true;  // certain rates never hang on a draw's rounding
  if (config_.fillRate <= 0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fillRate;
}

bool HouseAdverts::BlocksInput() const {
  return card_.has_value() || (closedOnFrame_ != 0 && closedOnFrame_ == Time::frameCount());
}

// ---- interstitials ----

void HouseAdverts::RequestInterstitial(const std::shared_ptr<InterstitialSlot>& slot, const AdRequest& request) {
  if (slot->destroyed) {
    LogWarning("ads: interstitial destroyed, request refused " + slot->unitId);
    return;
  }
  if (slot->status == InterstitialStatus::Loading || slot->status == InterstitialStatus::Loaded ||
      slot->status == InterstitialStatus::Showing) {
    LogWarning("ads: interstitial busy, request refused " + slot->unitId);
    return;
  }
  slot->status = InterstitialStatus::Loading;
  loads_.push_back(PendingLoad{slot, Now() + config_.fillDelaySeconds});
  Log("ads: interstitial request " + slot->unitId + " test devices " + std::to_string(request.testDevices().size()));
}

void HouseAdverts::ShowInterstitial(const std::shared_ptr<InterstitialSlot>& slot) {
  if (slot->status != InterstitialStatus::Loaded) {
    LogWarning("ads: interstitial not loaded, not shown " + slot->unitId);
    return;
  }
  if (card_) {
    LogWarning("ads: another advert is showing, interstitial kept " + slot->unitId);
    return;
  }
  slot->status = InterstitialStatus::Showing;
  Card card;
  card.slot = slot;
  card.length = config_.interstitialCountdownSeconds;
  PutUp(std::move(card));
  Log("ads: interstitial shown " + slot->unitId + " " + card_->image);
}

void HouseAdverts::DeliverLoads(double now) {
  if (loads_.empty()) return;
  dueLoads_.clear();
  for (auto it = loads_.begin(); it != loads_.end();) {
    if (it->due <= now + kTimeEpsilon) {
      dueLoads_.push_back(std::move(*it));
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingLoad& load : dueLoads_) {
    InterstitialSlot& slot = *load.slot;
    if (slot.destroyed || slot.status != InterstitialStatus::Loading) continue;  // cancelled
    const char* message = config_.mode == AdsMode::Fail ? kNetworkErrorMessage : Fills() ? nullptr : kNoFillMessage;
    if (!message) {
      slot.status = InterstitialStatus::Loaded;
      Log("ads: interstitial loaded " + slot.unitId);
      Notify("loaded", slot.unitId, [&] { slot.loaded.Raise(); });
    } else {
      slot.status = InterstitialStatus::FailedToLoad;
      Log("ads: interstitial failed to load " + slot.unitId + ": " + message);
      Notify("failed-to-load", slot.unitId, [&] { slot.failedToLoad.Raise(message); });
    }
  }
  dueLoads_.clear();
}

// ---- rewarded videos ----

HouseAdverts::Placement* HouseAdverts::FindPlacement(std::string_view id) {
  if (id.empty()) id = config_.defaultPlacement;
  for (Placement& p : placements_)
    if (p.id == id) return &p;
  return nullptr;
}

const HouseAdverts::Placement* HouseAdverts::FindPlacement(std::string_view id) const {
  return const_cast<HouseAdverts*>(this)->FindPlacement(id);
}

void HouseAdverts::SyncPlacements() {
  if (!videoInitialized_) return;
  std::vector<Placement> next;
  for (const std::string& id : config_.placements) {
    if (std::any_of(next.begin(), next.end(), [&](const Placement& p) { return p.id == id; })) continue;
    Placement p;
    p.id = id;
    p.due = Now() + config_.fillDelaySeconds;
    if (const Placement* old = FindPlacement(id)) p = *old;
    bool disabled = std::find(config_.disabledPlacements.begin(), config_.disabledPlacements.end(), id) !=
                    config_.disabledPlacements.end();
    if (disabled) {
      p.fill = Fill::Disabled;
      p.due = kNever;
    } else if (p.fill == Fill::Disabled) {
      p.fill = Fill::Waiting;
      p.due = Now() + config_.fillDelaySeconds;
    }
    next.push_back(std::move(p));
  }
  placements_ = std::move(next);
}

void HouseAdverts::InitializeVideo(std::string_view gameId) {
  if (videoInitialized_) {
    LogWarning("ads: video already initialised " + gameId_ + ", ignored " + std::string(gameId));
    return;
  }
  gameId_ = std::string(gameId);
  videoInitialized_ = true;
  SyncPlacements();
  Log("ads: video initialised " + gameId_ + " placements " + std::to_string(placements_.size()));
}

bool HouseAdverts::PlacementReady(std::string_view placementId) const {
  const Placement* p = videoInitialized_ ? FindPlacement(placementId) : nullptr;
  return p && p->fill == Fill::Ready;
}

std::string HouseAdverts::PlacementState(std::string_view placementId) const {
  const Placement* p = videoInitialized_ ? FindPlacement(placementId) : nullptr;
  if (!p) return RewardedVideo::kNotAvailable;
  switch (p->fill) {
    case Fill::Waiting: return RewardedVideo::kWaiting;
    case Fill::Ready: return RewardedVideo::kReady;
    case Fill::NoFill: return RewardedVideo::kNoFill;
    case Fill::Disabled: return RewardedVideo::kDisabled;
  }
  return RewardedVideo::kNotAvailable;
}

void HouseAdverts::ShowVideo(std::string_view placementId, ShowOptions options) {
  Placement* p = videoInitialized_ ? FindPlacement(placementId) : nullptr;
  std::string id = p ? p->id : placementId.empty() ? config_.defaultPlacement : std::string(placementId);
  std::string reason;
  if (!videoInitialized_) reason = "not initialised";
  else if (!p || p->fill != Fill::Ready) reason = "not ready (" + PlacementState(id) + ")";
  else if (card_) reason = "another advert is showing";
  else if (config_.mode == AdsMode::Fail) reason = kNetworkErrorMessage;
  if (!reason.empty()) {
    LogWarning("ads: video failed " + id + ": " + reason);
    results_.push_back(PendingResult{id, std::move(options)});  // sent from the frame
    return;
  }
  p->fill = Fill::Waiting;  // refills once this one closes
  p->due = kNever;
  Card card;
  card.video = true;
  card.placement = id;
  card.options = std::move(options);
  card.length = config_.videoLengthSeconds;
  card.skippable = config_.videoSkippable;
  card.skipAfter = config_.videoSkipAfterSeconds;
  PutUp(std::move(card));
  Log("ads: video shown " + id + " " + card_->image);
}

void HouseAdverts::DeliverResults() {
  if (results_.empty()) return;
  delivering_.swap(results_);  // a callback that shows again is answered next frame
  for (PendingResult& r : delivering_) {
    if (r.options.resultCallback)
      Notify("video result", r.placement, [&] { r.options.resultCallback(ShowResult::Failed); });
  }
  delivering_.clear();
}

void HouseAdverts::AnswerPlacements(double now) {
  for (Placement& p : placements_) {
    if ((p.fill != Fill::Waiting && p.fill != Fill::NoFill) || p.due > now + kTimeEpsilon) continue;
    if (Fills()) {
      p.fill = Fill::Ready;
      p.due = kNever;
      Log("ads: video ready " + p.id);
    } else {
      bool first = p.fill == Fill::Waiting;
      p.fill = Fill::NoFill;
      p.due = now + config_.videoRetrySeconds;
      if (first) Log("ads: video no fill " + p.id);  // retries stay quiet
    }
  }
}

// ---- the card ----

void HouseAdverts::PutUp(Card card) {
  card.shownAt = Now();
  if (!config_.cards.empty()) card.image = config_.cards[nextCard_++ % config_.cards.size()];
  card_ = std::move(card);
  pressed_ = Control::None;  // a press begun before the card counts for nothing
  RenderSystem* rs = engine_.FindSystem<RenderSystem>();
  if (rs && rs->HasContext()) {
    rs->AddOverlay(this);
    overlayHost_ = rs;
  }
}

HouseAdverts::Layout HouseAdverts::LayoutFor(float w, float h) {
  Layout l;
  l.screen = Rect{0, 0, w, h};
  l.scale = std::max(0.01f, std::min(w / kReferenceWidth, h / kReferenceHeight));
  float corner = kCornerSize * l.scale, margin = kMargin * l.scale;
  l.close = Rect{w - margin - corner, h - margin - corner, corner, corner};
  float skipH = kSkipHeight * l.scale;
  l.skip = Rect{margin, h - margin - (corner + skipH) * 0.5f, kSkipWidth * l.scale, skipH};
  return l;
}

Rect HouseAdverts::CloseButtonRect() const {
  return LayoutFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())).close;
}

Rect HouseAdverts::SkipButtonRect() const {
  return LayoutFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())).skip;
}

bool HouseAdverts::CloseButtonVisible() const { return card_ && Elapsed() + kTimeEpsilon >= card_->length; }

bool HouseAdverts::SkipButtonVisible() const {
  return card_ && card_->video && card_->skippable && Elapsed() + kTimeEpsilon >= card_->skipAfter &&
         !CloseButtonVisible();
}

float HouseAdverts::SecondsLeft() const { return card_ ? std::max(0.f, card_->length - Elapsed()) : 0.f; }

const std::string& HouseAdverts::CardImage() const {
  static const std::string kNone;
  return card_ ? card_->image : kNone;
}

HouseAdverts::Control HouseAdverts::ControlAt(Vector2 p) const {
  Layout l = LayoutFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (CloseButtonVisible() && l.close.Contains(p)) return Control::Close;
  if (SkipButtonVisible() && l.skip.Contains(p)) return Control::Skip;
  return Control::None;
}

void HouseAdverts::Press(Vector2 p) {
  if (card_) pressed_ = ControlAt(p);
}

// A button acts when the press that began on it is released on it, as buttons do.
void HouseAdverts::Release(Vector2 p) {
  if (!card_ || pressed_ == Control::None) return;
  Control was = pressed_;
  pressed_ = Control::None;
  if (ControlAt(p) == was) Close(was);
}

void HouseAdverts::HandlePointer() {
  if (!card_) return;
  // Touches also arrive as the pointer on phones; a second release finds the card gone.
  if (Input::GetMouseButtonDown(0)) Press(Input::mousePosition());
  if (Input::GetMouseButtonUp(0)) Release(Input::mousePosition());
  for (int i = 0, n = Input::touchCount(); i < n && card_; ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) Press(t.position);
    else if (t.phase == TouchPhase::Ended) Release(t.position);
  }
}

void HouseAdverts::Close(Control via) {
  Card card = std::move(*card_);
  card_.reset();
  pressed_ = Control::None;
  closedOnFrame_ = Time::frameCount();
  if (overlayHost_) {
    overlayHost_->RemoveOverlay(this);
    overlayHost_ = nullptr;
  }
  if (!card.video) {
    InterstitialSlot& slot = *card.slot;
    slot.status = slot.destroyed ? InterstitialStatus::Destroyed : InterstitialStatus::Closed;
    Log("ads: interstitial closed " + slot.unitId);
    Notify("closed", slot.unitId, [&] { slot.closed.Raise(); });
    return;
  }
  ShowResult result = via == Control::Skip ? ShowResult::Skipped : ShowResult::Finished;
  if (Placement* p = FindPlacement(card.placement); p && p->fill == Fill::Waiting) p->due = Now() + config_.fillDelaySeconds;
  Log(std::string("ads: video ") + ShowResultName(result) + " " + card.placement);
  if (card.options.resultCallback) Notify("video result", card.placement, [&] { card.options.resultCallback(result); });
}

void HouseAdverts::BeforeRoutines() {
  DeliverResults();
  HandlePointer();
  double now = Now();
  DeliverLoads(now);
  AnswerPlacements(now);
}

// ---- drawing ----

void HouseAdverts::DrawOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) {
  if (!card_) return;
  if (!uiLoaded_) {
    closeIcon_ = Assets::LoadSprite("ui/close.png");
    disc_ = Assets::LoadSprite("ui/disc.png");
    ring_ = Assets::LoadSprite("ui/ring.png");
    button_ = Assets::LoadSprite("ui/button.png");
    font_ = Font::Create();
    uiLoaded_ = true;
  }
  if (posterPath_ != card_->image) {
    posterPath_ = card_->image;
    poster_ = posterPath_.empty() ? Sprite{} : Assets::LoadSprite(posterPath_);
  }
  Layout layout = LayoutFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  batch.Begin(Matrix4::Ortho(0, static_cast<float>(screenWidth), 0, static_cast<float>(screenHeight), -1, 1));
  DrawCard(batch, layout);
  batch.End();
}

// Plain quads first (backdrop and progress bar share the batch's white texture), then
// the sprites, then all text, so a card costs few texture switches and draw calls.
void HouseAdverts::DrawCard(SpriteBatch& batch, const Layout& l) {
  const Card& card = *card_;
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
    style.size = l.close.height * 0.45f;
    font_->Draw(batch, digits.data(), l.close, style);
  }
  if (skipShown) {
    style.size = l.skip.height * 0.5f;
    font_->Draw(batch, "Skip", l.skip, style);
  }
}

}  // namespace engine
