#include "bot/AutoPilot.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/CircleRim.h"
#include "play/InputManager.h"
#include "screens/UIController.h"

namespace orbit {
namespace {

// An injected tap is down in the next frame and up in the one after; a button clicks on
// the up. Nothing new is tapped before then, so two taps never merge into one.
constexpr uint64_t kTapFrames = 2;
// Waits are sums of frame times, which fall just short of round figures.
constexpr double kEpsilon = 1e-4;
// Where the field is tapped, as fractions of the screen: the middle first, where the
// play field shows and no button of the HUD sits.
constexpr std::array<engine::Vector2, 5> kFieldSpots = {
    engine::Vector2{0.5f, 0.45f}, {0.5f, 0.3f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.15f}};

engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

bool Elapsed(double since, double now, float wait) { return now - since + kEpsilon >= wait; }

engine::GameObject* Shown(const engine::Ref<engine::GameObject>& ref) {
  engine::GameObject* obj = ref.Get();
  return obj && obj->activeInHierarchy() ? obj : nullptr;
}

engine::GameObject* Child(engine::GameObject* root, const char* path) {
  engine::Transform* t = root ? root->transform().Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

const char* TapName(AutoPilot::Tap tap) {
  switch (tap) {
    case AutoPilot::Tap::None: return "none";
    case AutoPilot::Tap::Launch: return "launch";
    case AutoPilot::Tap::Miss: return "miss";
    case AutoPilot::Tap::Watch: return "watch";
    case AutoPilot::Tap::Decline: return "decline";
    case AutoPilot::Tap::CloseAdvert: return "close-advert";
    case AutoPilot::Tap::Replay: return "replay";
  }
  return "?";
}

}  // namespace

std::optional<engine::Vector2> AutoPilot::FieldPoint() {
  const auto w = static_cast<float>(engine::Screen::width());
  const auto h = static_cast<float>(engine::Screen::height());
  engine::EventSystem& ui = engine::EventSystem::Current();
  for (engine::Vector2 spot : kFieldSpots) {
    engine::Vector2 p{spot.x * w, spot.y * h};
    if (!ui.RaycastObject(p)) return p;
  }
  return std::nullopt;
}

std::optional<engine::Vector2> AutoPilot::ButtonPoint(const engine::GameObject* button) {
  if (!button || !button->activeInHierarchy()) return std::nullopt;
  const auto* rect = button->GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  if (const auto* selectable = button->GetComponent<engine::Selectable>(); selectable && !selectable->IsInteractable())
    return std::nullopt;
  engine::Rect r = rect->ScreenRect();
  if (r.width < 1 || r.height < 1) return std::nullopt;
  engine::Vector2 c = Centre(r);
  // The press goes to what the tap hits: the button or a part of it, not a panel above it.
  for (const engine::GameObject* o = engine::EventSystem::Current().RaycastObject(c); o;) {
    if (o == button) return c;
    engine::Transform* parent = o->transform().parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return std::nullopt;
}

void AutoPilot::Awake() {
  skill = std::clamp(skill, 0.f, 1.f);
  random_.seed(seed ? *seed : engine::Random::NextSeed());
}

void AutoPilot::Start() {
  if (GameManager* game = GameManager::Instance())
    game->gameStateChangeEvent.Add(
        [self = Self<AutoPilot>()](GameManager::State s) {
          if (AutoPilot* bot = self.Get()) bot->OnGameState(s);
        },
        this);
  else engine::LogWarning("autoplay: no GameManager, the bot only answers screens");
}

void AutoPilot::OnGameState(GameManager::State s) {
  if (s != GameManager::State::Playing) return;
  acceptedOffer_ = false;
  ride_.Reset();
  missAt_.reset();
}

bool AutoPilot::TapPending() const { return tapFrame_ != 0 && engine::Time::frameCount() <= tapFrame_ + kTapFrames; }

void AutoPilot::Press(engine::Vector2 at, Tap what) {
  engine::Input::InjectTap(at);
  tapFrame_ = engine::Time::frameCount();
  lastTap_ = what;
  ++taps_;
  // Launches are the bulk of the taps and say nothing new.
  if (what != Tap::Launch && what != Tap::Miss) engine::Log(std::string("autoplay: ") + TapName(what));
}

void AutoPilot::LateUpdate() {
  const double now = engine::Time::unscaledTimeAsDouble();
  UIController* ui = UIController::Instance();

  // The screens are followed every frame, so their waits count from when they showed.
  engine::GameObject* offer = ui ? Shown(ui->AdsScreen) : nullptr;
  if (!offer) {
    offerShownAt_.reset();
  } else if (!offerShownAt_) {
    offerShownAt_ = now;
    offerAnswer_ = Tap::None;
    advertSeen_ = false;
  }
  GameManager* game = GameManager::Instance();
  const bool failed = game && game->GameState() == GameManager::State::Failed;
  engine::GameObject* replay = ui && failed ? Shown(ui->replayButton) : nullptr;
  if (!replay) gameOverShownAt_.reset();
  else if (!gameOverShownAt_) gameOverShownAt_ = now;
  if (ArrowController* arrow = ArrowController::Instance()) {
    CircleController* riding = arrow->circle.Get();
    if (!riding) ride_.Reset();
    else if (riding != ride_.Get() || arrow->timeSinceStart < rideTime_) NewRide(*arrow);
    rideTime_ = arrow->timeSinceStart;
  }

  if (TapPending()) return;
  if (HandleAdvert()) return;
  if (offer && HandleOffer(*offer, now)) return;
  if (replay && HandleGameOver(*replay, now)) return;
  if (game && game->GameState() == GameManager::State::Playing) HandleFlight();
}

bool AutoPilot::HandleAdvert() {
  engine::HouseAdverts* ads = engine::HouseAdverts::Current();
  if (!ads) return false;
  if (!ads->IsShowing()) return ads->BlocksInput();
  advertSeen_ = true;
  // Only the close button: a video is watched to its end, as the revive asks.
  if (ads->CloseButtonVisible()) Press(Centre(ads->CloseButtonRect()), Tap::CloseAdvert);
  return true;
}

bool AutoPilot::HandleOffer(engine::GameObject& offer, double now) {
  if (!offerShownAt_) return false;
  if (offerAnswer_ == Tap::None) {
    if (!Elapsed(*offerShownAt_, now, offerDelay)) return true;
    // One revive a game: a later offer is turned down.
    const bool accept = !acceptedOffer_;
    std::optional<engine::Vector2> at = ButtonPoint(Child(&offer, accept ? "contain/btn" : "contain/btn_close"));
    if (!at) return true;  // still coming in
    Press(*at, accept ? Tap::Watch : Tap::Decline);
    offerAnswer_ = accept ? Tap::Watch : Tap::Decline;
    if (accept) {
      acceptedOffer_ = true;
      watchAt_ = now;
    }
    return true;
  }
  if (offerAnswer_ == Tap::Watch && !advertSeen_ && Elapsed(watchAt_, now, advertTimeout)) {
    // The offer stopped its count-down for an advert that never came: nothing else ends it.
    if (std::optional<engine::Vector2> at = ButtonPoint(Child(&offer, "contain/btn_close"))) {
      engine::LogWarning("autoplay: no advert after the watch tap, declining");
      Press(*at, Tap::Decline);
      offerAnswer_ = Tap::Decline;
    }
  }
  return true;
}

bool AutoPilot::HandleGameOver(engine::GameObject& replay, double now) {
  if (!gameOverShownAt_) return false;
  if (!Elapsed(*gameOverShownAt_, now, replayDelay)) return true;
  if (std::optional<engine::Vector2> at = ButtonPoint(&replay)) Press(*at, Tap::Replay);
  return true;
}

void AutoPilot::NewRide(const ArrowController& arrow) {
  ride_ = arrow.circle;
  // Both draws every ride, so the sequence of misses does not depend on the skill's history.
  const float roll = std::uniform_real_distribution<float>(0.f, 1.f)(random_);
  const float at = std::uniform_real_distribution<float>(0.f, std::max(0.01f, arrow.rotationDuration))(random_);
  if (roll >= skill) missAt_ = at;
  else missAt_.reset();
}

bool AutoPilot::Rescue(const ArrowController& arrow) const {
  const CircleController* riding = arrow.circle.Get();
  const CircleRim* rim = riding ? riding->GetComponent<CircleRim>() : nullptr;
  std::optional<float> left = rim ? rim->SecondsLeft() : std::nullopt;
  if (!left || *left > arrow.rotationDuration * rescueTurns) return false;
  Pilot anywhere = pilot;
  anywhere.minRise = -pilot.maxRise;
  return anywhere.ShouldTap(arrow);
}

void AutoPilot::HandleFlight() {
  ArrowController* arrow = ArrowController::Instance();
  if (!arrow || arrow->ArrowState() == ArrowController::State::DEAD || !arrow->circle || !arrow->currentRotationX)
    return;
  // Right after a button press the field takes no tap; a finger lets the press go first.
  if (engine::Time::unscaledTimeAsDouble() - engine::EventSystem::Current().lastClickTime() <
      InputManager::kButtonGuardSeconds)
    return;
  bool miss = false;
  if (missAt_) {
    if (arrow->timeSinceStart < *missAt_) return;
    // A wrong moment is one that crashes; a ride that offers none in an orbit takes any
    // moment that lands nowhere above.
    PilotShot shot = pilot.PredictNow(*arrow);
    const bool lateEnough = arrow->timeSinceStart >= *missAt_ + arrow->rotationDuration;
    miss = shot.outcome == PilotShot::Outcome::Crashes || (lateEnough && !pilot.Takes(shot, *arrow->circle.Get()));
    if (!miss) return;
  } else if (!pilot.ShouldTap(*arrow) && !Rescue(*arrow)) {
    return;
  }
  std::optional<engine::Vector2> at = FieldPoint();
  if (!at) {
    if (!warnedNoField_) engine::LogWarning("autoplay: the UI covers the play field, no launch");
    warnedNoField_ = true;
    return;
  }
  Press(*at, miss ? Tap::Miss : Tap::Launch);
  missAt_.reset();  // one wrong tap a ride
}

}  // namespace orbit
