/*
 * Implements the sequence handle: each call looks up the record by slot and generation, and an
 * empty or stale handle makes the call do nothing. Building calls place tweens and callbacks on
 * the timeline through the manager, with the record's duration as its current end; the setters
 * change the record directly.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/internal/TweenManagerImpl.h"

namespace engine {
namespace {
// NaN and infinity become 0, and so do negative values, so an interval can never shorten the
// timeline.
float Seconds(float value) { return std::isfinite(value) ? std::max(0.f, value) : 0.f; }
}  // namespace

TweenRecord* Sequence::Record() const {
  return manager ? manager->impl->Find(index, generation) : nullptr;
}

Sequence& Sequence::Append(Tween tween) {
  // The current duration is passed as the start time: after 2 seconds of content the tween starts
  // at 2.
  if (TweenRecord* r = Record()) manager->impl->AddToSequence(index, generation, r->duration, tween);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (TweenRecord* r = Record())
    manager->impl->AddToSequence(index, generation, r->lastInsertAt, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  if (Record()) manager->impl->AddToSequence(index, generation, atTime, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenRecord* r = Record();
  if (!r) return *this;
  if (r->ticked) {
    LogWarning("sequence add ignored: sequence already playing");
    return *this;
  }
  // Only the end moves: with a duration of 2, an interval of 0.5 makes the next Append start at
  // 2.5. lastInsertAt stays, so a Join still goes with the earlier tween.
  r->duration += Seconds(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenRecord* r = Record())
    manager->impl->AddCallback(index, generation, r->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (Record()) manager->impl->AddCallback(index, generation, atTime, std::move(callback));
  return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
  TweenRecord* r = Record();
  if (!r || r->began) return *this;
  r->delay = Seconds(seconds);
  // The remaining wait is reset too, so a repeated call before the start replaces the delay and
  // does not add to it.
  r->delayLeft = r->delay;
  return *this;
}

Sequence& Sequence::SetLoops(int count) {
  // Any negative count becomes -1 and 0 becomes 1.
  if (TweenRecord* r = Record()) r->loops = count < 0 ? -1 : std::max(1, count);
  return *this;
}

Sequence& Sequence::SetTarget(const void* target, TargetAlive alive) {
  if (TweenRecord* r = Record()) {
    r->target = target;
    r->alive = std::move(alive);
  }
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return *this;
}

void Sequence::Kill(bool complete) {
  // KillFromHandle gets no generation, so Record must confirm first that the slot still belongs to
  // this handle.
  if (Record()) manager->impl->KillFromHandle(index, complete);
}

void Sequence::Pause() {
  if (TweenRecord* r = Record()) r->paused = true;
}

void Sequence::Play() {
  if (TweenRecord* r = Record()) r->paused = false;
}

bool Sequence::IsActive() const { return Record() != nullptr; }

bool Sequence::IsPlaying() const {
  const TweenRecord* r = Record();
  // Only the paused flag counts, so a sequence still waiting out its delay reads as playing.
  return r && !r->paused;
}

float Sequence::Duration() const {
  const TweenRecord* r = Record();
  return r ? r->duration : 0.f;
}

}  // namespace engine
