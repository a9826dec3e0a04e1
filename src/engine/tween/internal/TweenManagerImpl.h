#pragma once
// Private to TweenManager, Tween and Sequence: the pooled records behind the handles.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine {

constexpr uint32_t kNoTween = UINT32_MAX;

// Dead records keep their functions until Update's sweep, so a callback can kill its
// own tween while it runs; only Free records are handed out again.
enum class TweenState : uint8_t { Free, Active, Dead };
enum class TweenKind : uint8_t { Tween, Sequence };

struct TweenItem {
  float at = 0;
  uint32_t child = kNoTween;  // a tween, or kNoTween for a callback
  std::function<void()> callback;
  bool fired = false;
};

struct TweenRecord {
  uint32_t generation = 1;
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::Tween;
  bool paused = false;
  bool began = false;     // delay over
  bool captured = false;  // start value read
  bool hasFrom = false;
  bool finished = false;  // reached its end inside a sequence that may loop again
  bool ticked = false;    // stepped at least once: too late to add it to a sequence
  uint32_t parent = kNoTween;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1 endless
  int completedLoops = 0;
  float delay = 0;
  float delayLeft = 0;
  float duration = 0;
  float position = 0;      // within the current loop
  float lastInsertAt = 0;  // where Join puts the next tween
  TweenValue start, end, from;
  TweenAccessor accessor;
  const void* target = nullptr;
  TargetAlive alive;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::vector<TweenItem> items;

  void Reset();
};

struct TweenManager::Impl {
  using Record = TweenRecord;
  using Item = TweenItem;
  using State = TweenState;
  using Kind = TweenKind;
  static constexpr uint32_t kNone = kNoTween;

  // A deque keeps records in place when a callback creates tweens mid-update.
  std::deque<Record> records;
  std::vector<uint32_t> freeList;
  std::vector<uint32_t> active;  // top level, in creation order
  int busy = 0;  // depth of game code (callbacks, getters, setters) running under us

  Record* Find(uint32_t index, uint32_t generation);
  bool Still(uint32_t index, uint32_t generation) const;
  uint32_t Allocate(Kind kind);
  void MarkDead(uint32_t index);
  void Release(uint32_t index);

  bool IsTargetAlive(const Record& r) const;
  TweenValue Read(const Record& r) const;
  void Write(Record& r, const TweenValue& value);
  void Capture(Record& r);
  static bool EndsAtStart(const Record& r);

  void Advance(uint32_t index, float dt);
  void AdvanceTween(uint32_t index, float dt);
  void AdvanceSequence(uint32_t index, float dt);
  void Rewind(uint32_t index);
  void Complete(uint32_t index);
  void Finalize(uint32_t index);
  void FinishSequence(uint32_t index);

  void Kill(uint32_t index, bool complete);
  int KillTarget(const void* target, bool complete);
  void KillFromHandle(uint32_t index, bool complete);
  void KillAll(bool complete);
  void Update(float dt);

  // Runs fn at the boundary to game code: a throw is logged and kills root.
  template <class Fn>
  void Guarded(uint32_t root, Fn&& fn);

  // Builders, shared by the Tween and Sequence handles.
  void AddToSequence(uint32_t sequence, uint32_t sequenceGeneration, float at, const Tween& tween);
  void AddCallback(uint32_t sequence, uint32_t sequenceGeneration, float at,
                   std::function<void()> callback);
  void SetFrom(uint32_t index, uint32_t generation, int kind, const TweenValue& value);
};

}  // namespace engine
