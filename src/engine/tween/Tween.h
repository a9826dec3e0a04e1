#pragma once
// Handle to one tween, and its builder: To<T>() hands one out, the chained setters
// configure it before its first Update. A handle outlives its tween safely: once the
// tween completed or was killed every call is a no-op and IsActive() is false.
// Handles must not outlive their TweenManager.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class TweenManager;
struct TweenRecord;

enum class LoopType {
  Restart,  // every loop plays start to end again
  Yoyo,     // odd loops play back from end to start; a loop is one direction
};

// Says whether the object a tween animates still exists. Return false once it is
// destroyed and the tween stops without calling its setter or callbacks again.
using TargetAlive = std::function<bool()>;

class Tween {
 public:
  Tween() = default;

  Tween& SetEase(Ease ease);
  // Seconds of game time before the tween reads its start value and begins.
  Tween& SetDelay(float seconds);
  // count: 1 plays once, -1 loops forever (0 counts as 1).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // target keys KillTarget(); alive, when given, is asked before every step.
  Tween& SetTarget(const void* target, TargetAlive alive = {});
  // Keyed by the object, and stops once the engine destroyed it.
  template <class T>
  Tween& SetTarget(const Ref<T>& target) {
    return SetTarget(target.Raw(), [life = target.Life()] { return !life.expired(); });
  }
  Tween& OnComplete(std::function<void()> callback);
  // Runs after every step that wrote the value.
  Tween& OnUpdate(std::function<void()> callback);
  // Starts from value instead of the getter's, and writes it at once so the target
  // does not show its end state while the tween waits out its delay.
  template <Tweenable T>
  Tween& From(const T& value) {
    return SetFrom(TweenKindOf<T>(), TweenValue::Pack(value));
  }

  // complete=true writes the end value and runs OnComplete; false leaves the value.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  // Not yet completed nor killed.
  bool IsActive() const;
  // Active and not paused (a tween waiting out its delay is playing).
  bool IsPlaying() const;

 private:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* owner, uint32_t slot, uint32_t slotGeneration)
      : manager(owner), index(slot), generation(slotGeneration) {}
  Tween& SetFrom(int kind, const TweenValue& value);

  TweenRecord* Record() const;  // null once the handle went stale

  TweenManager* manager = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;
};

}  // namespace engine
