#pragma once
// The autoplay bot. It plays the main scene the way a finger would, through injected taps
// only: on the play field to launch the plane when the pilot sees a landing above (or, in
// the last turn before its circle fades away, any sure landing), on the
// revive offer's watch button once a game, on the advert card's close button when it
// shows, and on replay once the game-over screen has had time to count up. Below full
// skill some rides end in a tap at a random moment instead, drawn from its own generator.
#include <cstdint>
#include <optional>
#include <random>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "play/GameManager.h"
#include "play/Pilot.h"

namespace engine {
class GameObject;
}

namespace orbit {

class ArrowController;
class CircleController;

class AutoPilot : public engine::Component {
  ENGINE_COMPONENT(AutoPilot)
 public:
  enum class Tap : uint8_t { None, Launch, Miss, Watch, Decline, CloseAdvert, Replay };

  // The share of rides left on the pilot's shot; each of the others ends in a tap at a
  // moment that crashes, a while into the ride. At 1 the pilot plays on for minutes, so a
  // run of a minute with the default sees several games end.
  static constexpr float kDefaultSkill = 0.8f;
  float skill = kDefaultSkill;
  // Of the misses; none takes one from the run's seed sequence when the bot wakes.
  std::optional<uint32_t> seed;
  // Unscaled seconds. The revive offer is seen before it is answered; the game-over screen
  // counts its score and progress up before replay is pressed.
  float offerDelay = 0.5f;
  float replayDelay = 1.5f;
  // A watch tap that brings no advert this long gives the offer up with its close button.
  float advertTimeout = 10;
  // Turns of the ride left on a fading circle from which any landing will do.
  float rescueTurns = 1.25f;
  Pilot pilot;

  AutoPilot() = default;
  // A copy keeps the settings, not the game it follows.
  AutoPilot(const AutoPilot& o)
      : Component(o),
        skill(o.skill),
        seed(o.seed),
        offerDelay(o.offerDelay),
        replayDelay(o.replayDelay),
        advertTimeout(o.advertTimeout),
        rescueTurns(o.rescueTurns),
        pilot(o.pilot) {}

  Tap lastTap() const { return lastTap_; }
  int taps() const { return taps_; }
  // A point of the play field free of UI, in screen pixels; none when the UI covers them all.
  static std::optional<engine::Vector2> FieldPoint();
  // The centre of a button that a tap there would press; none while it is hidden, has no
  // size yet (growing in) or lies under something else.
  static std::optional<engine::Vector2> ButtonPoint(const engine::GameObject* button);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void OnGameState(GameManager::State s);
  bool TapPending() const;
  void Press(engine::Vector2 at, Tap what);
  bool HandleAdvert();
  bool HandleOffer(engine::GameObject& offer, double now);
  bool HandleGameOver(engine::GameObject& replay, double now);
  void HandleFlight();
  void NewRide(const ArrowController& arrow);
  // In the last turn before the ridden circle fades away: a sure landing anywhere, lower
  // circles too, rather than going down with the circle.
  bool Rescue(const ArrowController& arrow) const;

  std::mt19937 random_;
  Tap lastTap_ = Tap::None;
  int taps_ = 0;
  uint64_t tapFrame_ = 0;  // frames count from 1; 0 before the first tap

  // The running game.
  bool acceptedOffer_ = false;
  // The revive offer on screen: when it showed, how it was answered, whether an advert came.
  std::optional<double> offerShownAt_;
  Tap offerAnswer_ = Tap::None;
  double watchAt_ = 0;
  bool advertSeen_ = false;
  std::optional<double> gameOverShownAt_;
  // The ride in progress: its circle, and the moment of the miss when it is one.
  engine::Ref<CircleController> ride_;
  float rideTime_ = 0;
  std::optional<float> missAt_;
  bool warnedNoField_ = false;
};

}  // namespace orbit
