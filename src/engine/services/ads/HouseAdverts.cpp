/*
 * Plays the part of an advert network with local cards: it decides whether requests fill, shows
 * the card and reports the outcome. Loads and refused videos are queued, and BeforeRoutines works
 * through them each frame: refused videos, then a press on the card, then due loads and
 * placements. Interstitials and videos share one card, so one advert shows at a time, and showing_
 * remembers whose it is between PutUp and Close. All waits are due times on the unscaled clock.
 */
#include "engine/services/ads/HouseAdverts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/internal/AdvertCard.h"
#include "engine/services/ads/internal/InterstitialSlot.h"

namespace engine {
namespace {

// A due time the clock cannot reach, which parks a placement until some other step gives it a real
// one.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Frame times summed in floating point fall just short of round figures.
constexpr float kTimeEpsilon = 1e-4f;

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

}  // namespace

// Members are initialised in the order the class declares them, so config_ must stay declared
// ahead of random_, which takes its seed from it.
HouseAdverts::HouseAdverts(Engine& engine)
    : engine_(engine),
      config_(AdsConfig::LoadDefault()),
      random_(config_.seed),
      card_(std::make_unique<AdvertCard>(engine)) {
  std::array<char, 96> line{};
  std::snprintf(line.data(), line.size(), "ads: house adverts fill %.2f delay %.1f s mode %s", config_.fillRate,
                config_.fillDelaySeconds, ModeName(config_.mode));
  Log(line.data());
}

HouseAdverts::~HouseAdverts() = default;

// Call this only while an engine is current; Current() is the one that answers null without it.
HouseAdverts& HouseAdverts::Get() { return Engine::Current()->GetSystem<HouseAdverts>(); }

HouseAdverts* HouseAdverts::Current() {
  Engine* e = Engine::Current();
  return e ? &e->GetSystem<HouseAdverts>() : nullptr;
}

// Reseeding restarts the draws, so the same seed repeats the same answers. Loads already waiting
// keep their due time but are judged by the new mode and fill rate.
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

bool HouseAdverts::Fills() {
  switch (config_.mode) {
    case AdsMode::AlwaysFill:
    case AdsMode::Fail: return true;  // failing modes fail on their own path
    case AdsMode::NoFill: return false;
    case AdsMode::Normal: break;
  }
  if (config_.fillRate >= 1) return true;  // certain rates never hang on a draw's rounding
  if (config_.fillRate <= 0) return false;
  // The draw lies in [0, 1), so a rate of 0.25 fills about one time in four. A number is used up
  // only in normal mode with a rate between 0 and 1; an extra draw anywhere would shift the later
  // answers of a seeded run.
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fillRate;
}

bool HouseAdverts::BlocksInput() const {
  // The frame in which the card closes still blocks, or the press that closed it could also reach
  // what lies underneath. A stored frame of 0 does not block.
  return card_->IsUp() || (closedOnFrame_ != 0 && closedOnFrame_ == Time::frameCount());
}

// ---- interstitials ----

void HouseAdverts::RequestInterstitial(const std::shared_ptr<InterstitialSlot>& slot, const AdRequest& request) {
  if (slot->destroyed) {
    LogWarning("ads: interstitial destroyed, request refused " + slot->unitId);
    return;
  }
  // A slot may ask again once it has closed or failed. In these three states a second request
  // would queue another answer for the same advert.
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
  // The slot stays Loaded, so it can be shown later without a new request.
  if (card_->IsUp()) {
    LogWarning("ads: another advert is showing, interstitial kept " + slot->unitId);
    return;
  }
  slot->status = InterstitialStatus::Showing;
  PutUp(Showing{.slot = slot}, false);
  Log("ads: interstitial shown " + slot->unitId + " " + card_->Image());
}

void HouseAdverts::DeliverLoads(double now) {
  if (loads_.empty()) return;
  dueLoads_.clear();
  // Due loads leave loads_ before any callback runs, because a callback may request again and push
  // onto loads_, which would invalidate this iterator.
  for (auto it = loads_.begin(); it != loads_.end();) {
    // With a 1.5 s delay, a request made at 10.0 is due at 11.5 and is already answered when the
    // summed clock reads 11.49995.
    if (it->due <= now + kTimeEpsilon) {
      dueLoads_.push_back(std::move(*it));
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingLoad& load : dueLoads_) {
    InterstitialSlot& slot = *load.slot;
    // Tested here and not while gathering, since a callback earlier in this loop may have changed
    // this slot.
    if (slot.destroyed || slot.status != InterstitialStatus::Loading) continue;  // cancelled
    // Fail mode has to be tested first, as Fills returns true for it and the load would succeed.
    const char* message = config_.mode == AdsMode::Fail ? kNetworkErrorMessage : Fills() ? nullptr : kNoFillMessage;
    if (!message) {
      // Set before the callback, so a handler can show the advert at once; ShowInterstitial
      // accepts only a Loaded slot.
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
  // The lookup changes nothing, so the cast only lets both versions share one body.
  return const_cast<HouseAdverts*>(this)->FindPlacement(id);
}

void HouseAdverts::SyncPlacements() {
  // Before InitializeVideo there are no placements to update. Settings given earlier are simply
  // stored and take effect when it calls this.
  if (!videoInitialized_) return;
  std::vector<Placement> next;
  for (const std::string& id : config_.placements) {
    if (std::any_of(next.begin(), next.end(), [&](const Placement& p) { return p.id == id; })) continue;
    Placement p;
    p.id = id;
    p.due = Now() + config_.fillDelaySeconds;
    // A placement that already existed keeps its state and due time, so new settings do not take
    // back a ready video or restart a wait.
    if (const Placement* old = FindPlacement(id)) p = *old;
    bool disabled = std::find(config_.disabledPlacements.begin(), config_.disabledPlacements.end(), id) !=
                    config_.disabledPlacements.end();
    if (disabled) {
      p.fill = Fill::Disabled;
      p.due = kNever;
    } else if (p.fill == Fill::Disabled) {
      // Enabled again: its due time was kNever, so it starts a fresh wait like a new placement.
      p.fill = Fill::Waiting;
      p.due = Now() + config_.fillDelaySeconds;
    }
    next.push_back(std::move(p));
  }
  // The whole list is replaced, so a Placement pointer obtained earlier must not be used after
  // this call.
  placements_ = std::move(next);
}

void HouseAdverts::InitializeVideo(std::string_view gameId) {
  if (videoInitialized_) {
    LogWarning("ads: video already initialised " + gameId_ + ", ignored " + std::string(gameId));
    return;
  }
  gameId_ = std::string(gameId);
  // Must come before SyncPlacements, which returns at once while this is false.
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
  // Settled before the checks, so a failure has a name to report: the placement's own id, the
  // default for an empty one, or an unknown id as it was given.
  std::string id = p ? p->id : placementId.empty() ? config_.defaultPlacement : std::string(placementId);
  // The first reason that applies wins. In Fail mode placements still become ready, because Fills
  // returns true, and the failure appears here when the video is shown.
  std::string reason;
  if (!videoInitialized_) reason = "not initialised";
  else if (!p || p->fill != Fill::Ready) reason = "not ready (" + PlacementState(id) + ")";
  else if (card_->IsUp()) reason = "another advert is showing";
  else if (config_.mode == AdsMode::Fail) reason = kNetworkErrorMessage;
  if (!reason.empty()) {
    LogWarning("ads: video failed " + id + ": " + reason);
    results_.push_back(PendingResult{id, std::move(options)});  // sent from the frame
    return;
  }
  p->fill = Fill::Waiting;  // refills once this one closes
  // Close sets the real time. Until then AnswerPlacements passes this placement over, so it cannot
  // become ready again while its own video plays.
  p->due = kNever;
  PutUp(Showing{.placement = id, .options = std::move(options)}, true);
  Log("ads: video shown " + id + " " + card_->Image());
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
      // Counted from now and not from the old due time, so a long pause leads to one retry rather
      // than a run of overdue ones.
      p.due = now + config_.videoRetrySeconds;
      if (first) Log("ads: video no fill " + p.id);  // retries stay quiet
    }
  }
}

// ---- the card ----

void HouseAdverts::PutUp(Showing showing, bool video) {
  AdvertCard::Content content;
  content.video = video;
  if (video) {
    content.length = config_.videoLengthSeconds;
    content.skippable = config_.videoSkippable;
    content.skipAfter = config_.videoSkipAfterSeconds;
  } else {
    content.length = config_.interstitialCountdownSeconds;
  }
  // Picked before the counter moves on, so afterwards NextCardImage names the following card, the
  // one Close prefetches. With three cards, counts 0, 1, 2, 3 give cards 0, 1, 2, 0.
  content.image = NextCardImage();
  ++nextCard_;
  showing_ = std::move(showing);
  card_->PutUp(std::move(content));
}

bool HouseAdverts::IsShowing() const { return card_->IsUp(); }
bool HouseAdverts::IsShowingVideo() const { return card_->IsVideo(); }
Rect HouseAdverts::CloseButtonRect() const { return card_->CloseButtonRect(); }
Rect HouseAdverts::SkipButtonRect() const { return card_->SkipButtonRect(); }
bool HouseAdverts::CloseButtonVisible() const { return card_->CloseButtonVisible(); }
bool HouseAdverts::SkipButtonVisible() const { return card_->SkipButtonVisible(); }
float HouseAdverts::SecondsLeft() const { return card_->SecondsLeft(); }
const std::string& HouseAdverts::CardImage() const { return card_->Image(); }

std::string HouseAdverts::NextCardImage() const {
  // The empty check also keeps the remainder from dividing by zero.
  return config_.cards.empty() ? std::string() : config_.cards[nextCard_ % config_.cards.size()];
}

void HouseAdverts::Close(bool skipped) {
  bool video = card_->IsVideo();
  // Taken out before the callbacks, because one that shows the next advert fills showing_ again
  // through PutUp.
  Showing closed = std::move(showing_);
  showing_ = Showing{};
  card_->TakeDown();  // before the callbacks, which may show the next advert
  Assets::PrefetchImage(NextCardImage());
  closedOnFrame_ = Time::frameCount();
  if (!video) {
    InterstitialSlot& slot = *closed.slot;
    // A slot marked destroyed while its card was up ends as Destroyed, not Closed; its closed
    // event is raised either way.
    slot.status = slot.destroyed ? InterstitialStatus::Destroyed : InterstitialStatus::Closed;
    Log("ads: interstitial closed " + slot.unitId);
    Notify("closed", slot.unitId, [&] { slot.closed.Raise(); });
    return;
  }
  ShowResult result = skipped ? ShowResult::Skipped : ShowResult::Finished;
  // The refill wait starts at the close: with the default 1.5 s, a video closed at 40 s is due
  // again at 41.5 s. A placement that Configure has meanwhile removed or disabled is left alone.
  if (Placement* p = FindPlacement(closed.placement); p && p->fill == Fill::Waiting) p->due = Now() + config_.fillDelaySeconds;
  Log(std::string("ads: video ") + ShowResultName(result) + " " + closed.placement);
  if (closed.options.resultCallback) Notify("video result", closed.placement, [&] { closed.options.resultCallback(result); });
}

void HouseAdverts::BeforeRoutines() {
  // Comes first, so a video refused by a callback later in this frame is answered in the next one.
  DeliverResults();
  if (AdvertCard::Control worked = card_->HandlePointer(); worked != AdvertCard::Control::None)
    Close(worked == AdvertCard::Control::Skip);
  double now = Now();
  // Loads and placements draw from the same generator, so swapping these two calls would change
  // which of them fill in a seeded run.
  DeliverLoads(now);
  AnswerPlacements(now);
}

void HouseAdverts::PrepareDrawing(int screenWidth, int screenHeight) { card_->PrepareDrawing(screenWidth, screenHeight); }

}  // namespace engine
