#pragma once
// Handle to a timeline of tweens and callbacks, built before its first Update.
// Tweens handed to a sequence are played by it: their own handles stay valid (Kill on
// one stops just that tween inside the sequence) and their OnComplete runs each time
// the sequence passes their end. A tween is measured when it is added: set its delay,
// loops and duration first. Like Tween, safe to use after the sequence ended.
#include <cstdint>
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class TweenManager;
struct TweenRecord;

class Sequence {
 public:
  Sequence() = default;

  // After everything added so far.
  Sequence& Append(Tween tween);
  // At the same time as the tween appended or inserted last.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atTime, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  Sequence& SetDelay(float seconds);
  // count: 1 plays once, -1 loops forever; each loop rewinds the tweens to their start.
  Sequence& SetLoops(int count);
  Sequence& SetTarget(const void* target, TargetAlive alive = {});
  template <class T>
  Sequence& SetTarget(const Ref<T>& target) {
    return SetTarget(target.Raw(), [life = target.Life()] { return !life.expired(); });
  }
  Sequence& OnComplete(std::function<void()> callback);

  // complete=true runs what is left: callbacks fire, tweens jump to their end.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  bool IsActive() const;
  bool IsPlaying() const;
  // Length of one loop in seconds, without the delay.
  float Duration() const;

 private:
  friend class TweenManager;
  Sequence(TweenManager* owner, uint32_t slot, uint32_t slotGeneration)
      : manager(owner), index(slot), generation(slotGeneration) {}

  TweenRecord* Record() const;  // null once the handle went stale

  TweenManager* manager = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;
};

}  // namespace engine
