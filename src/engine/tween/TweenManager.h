#pragma once
// Owns every tween and sequence and steps them with game time.
//
// Tween records are pooled: once the pool has grown to the peak number of live tweens,
// Update allocates nothing. Callbacks may create or kill tweens during Update: a tween
// created there starts on the next Update; one killed there stops at once. A callback,
// getter or setter that throws is caught here, logged in one line, and its tween (or the
// sequence holding it) is killed without completing.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/EngineSystem.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class Engine;

// As an engine system it steps in frame step 6, after routines and delayed calls.
class TweenManager : public EngineSystem {
 public:
  TweenManager();
  explicit TweenManager(Engine&) : TweenManager() {}
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Animates from the getter's value (read when the tween begins, after its delay) to
  // end over duration seconds. Ease::OutQuad unless SetEase says otherwise.
  template <Tweenable T, class Getter, class Setter>
  Tween To(Getter&& getter, Setter&& setter, T end, float duration) {
    return Create(TweenAccessor(TweenAccessorOf<T>{std::forward<Getter>(getter),
                                                   std::forward<Setter>(setter)}),
                  TweenValue::Pack(end), duration);
  }
  Sequence CreateSequence();

  // scaledDt is game time: 0 freezes every tween. Negative counts as 0.
  void Update(float scaledDt);
  void AfterRoutines(float scaledDt) override { Update(scaledDt); }

  // Kills every tween and sequence whose target is target, including tweens inside
  // sequences; returns how many. A null target matches nothing.
  int KillTarget(const void* target, bool complete = false);
  void KillAll(bool complete = false);

  // Live tweens and sequences not inside a sequence.
  int ActiveCount() const;
  // Grows the pool up front so the first frames allocate nothing either.
  void Reserve(int records);

 private:
  friend class Tween;
  friend class Sequence;
  struct Impl;

  Tween Create(TweenAccessor&& accessor, const TweenValue& end, float duration);

  std::unique_ptr<Impl> impl;
};

}  // namespace engine
