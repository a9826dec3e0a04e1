/*
 * Resolves the handle to its pooled record on every call, by index and generation, then edits that
 * record directly or passes the work to the manager. Setters return the handle itself so calls can
 * be chained. SetFrom and Kill go through the manager because they can run user code, which it
 * guards against throws.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/internal/TweenManagerImpl.h"

namespace engine {
namespace {
// Infinity has to be caught before the clamp: std::max would keep it and the delay would never run
// out.
float Seconds(float value) { return std::isfinite(value) ? std::max(0.f, value) : 0.f; }
}  // namespace

TweenRecord* Tween::Record() const {
  return manager ? manager->impl->Find(index, generation) : nullptr;
}

// Every setter on a stale or empty handle changes nothing.
Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Record()) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* r = Record();
  // Once the tween has begun the delay is fixed. While it still counts down, a new value restarts
  // the wait: with 0.5 left, SetDelay(1) waits a full second.
  if (!r || r->began) return *this;
  r->delay = Seconds(seconds);
  r->delayLeft = r->delay;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenRecord* r = Record()) {
    r->loops = count < 0 ? -1 : std::max(1, count);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetTarget(const void* target, TargetAlive alive) {
  if (TweenRecord* r = Record()) {
    r->target = target;
    r->alive = std::move(alive);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* r = Record()) r->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::SetFrom(int kind, const TweenValue& value) {
  if (Record()) manager->impl->SetFrom(index, generation, kind, value);
  return *this;
}

void Tween::Kill(bool complete) {
  if (Record()) manager->impl->KillFromHandle(index, complete);
}

void Tween::Pause() {
  if (TweenRecord* r = Record()) r->paused = true;
}

void Tween::Play() {
  if (TweenRecord* r = Record()) r->paused = false;
}

bool Tween::IsActive() const { return Record() != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Record();
  return r && !r->paused;
}

}  // namespace engine
