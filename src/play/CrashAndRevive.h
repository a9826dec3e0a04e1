#pragma once
// The plane's crash, the revive offered after it and the rewind of the last flight. A plain
// part of ArrowController rather than a component: it has no hooks of its own, its routines
// and delayed calls run on the plane's component, and every scene that holds a plane holds it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace orbit {

class ArrowController;
class CircleController;

class CrashAndRevive {
 public:
  static constexpr float kReviveDecisionDelay = 2.0f;
  static constexpr float kShockWaveDuration = 1.0f;
  static constexpr float kShockWaveSize = 2.0f;
  static constexpr float kWipeTime = 0.5f;
  static constexpr float kWipeOpen = 2.0f;
  static constexpr float kWipeClosed = 0.4f;
  // Each recorded frame plays back over this many frame times and waits kReplayWait: the
  // move outlasts the wait a little, so the next snapshot takes over from a moving plane.
  static constexpr float kReplayMove = 2.2f;
  static constexpr float kReplayWait = 2.0f;

  // Adverts switched off, or an advert that Watch would show now (a video past its
  // interval, or an interstitial).
  static bool IsAdsReady();
  // A replay stands in for the screens: adverts ready or not as its record says, and the
  // offer left open for Answer instead of shown. None: the screens answer.
  static void StandInForScreens(std::optional<bool> adsReady);
  // Answers the open offer; false when none is open.
  bool Answer(ArrowController& arrow, bool accept);
  // The answer to the offer takes effect here, in the dead plane's frame step, at the same
  // point of the frame however it came (a button, an advert's end, a replay).
  void RunAnswer(ArrowController& arrow);
  // The crash sequence: stop, shake, ripple, hide; the revive decision two seconds later.
  void OnCrash(ArrowController& arrow);
  void Relive(ArrowController& arrow);
  // Plays the flight record backwards, newest snapshot first, then runs callback.
  static engine::Routine ShowRecord(ArrowController& arrow, std::function<void()> callback);

  // The circle a flight leaves from (none for a launch in the air), with its parent and place.
  void RememberLaunchCircle(const engine::Ref<CircleController>& from);
  // A new game: no launch circle, no revive under way.
  void Forget();
  // True once, at the first landing after a rewind: the revive worked.
  bool TakeReviveLanding();

 private:
  void DecideRevive(ArrowController& arrow);
  void OfferRevive(ArrowController& arrow);
  void AcceptRevive(ArrowController& arrow);
  void DeclineRevive();
  void EndRevive(ArrowController& arrow);
  // Through the camera controller's shake when the scene has one.
  static void ShakeCamera();
  static void PlayShockWave(const ArrowController& arrow);
  // The circle of the last launch, put back in play for the revived plane to land on.
  void BringBackLaunchCircle();
  // The circle wipe; its callback runs even when no camera can show the wipe.
  static void Wipe(float from, float to, std::function<void()> callback);

  // Spikes whose turning sense a running revive reversed, to turn back at its end.
  std::vector<engine::Ref<engine::GameObject>> reversedSpikes_;
  // The circle the last flight left from (none after a launch in the air), with its parent
  // and place then: the rewind ends on it while it is still that circle of the field.
  engine::Ref<CircleController> launchCircle_;
  engine::Ref<engine::GameObject> launchCircleParent_;
  engine::Vector3 launchCircleAt_{};
  // From the end of a rewind to the next landing or crash.
  bool reviveLanding_ = false;
  enum class Pending : uint8_t { None, Relive, End };
  Pending pending_ = Pending::None;
  bool offerOpen_ = false;  // offered with the screens stood in for, not yet answered
};

}  // namespace orbit
