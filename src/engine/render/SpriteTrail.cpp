#include "engine/render/SpriteTrail.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/internal/SpriteTrailRenderer.h"
#include "engine/core/Time.h"

namespace engine {

void SpriteTrail::Awake() {
  // A copy of an object that already had its trail renderer brings one along.
  auto* r = GetComponent<SpriteTrailRenderer>();
  if (!r) r = gameObject()->AddComponent<SpriteTrailRenderer>();
  live_.renderer = r->Self<SpriteTrailRenderer>();
}

void SpriteTrail::OnEnable() {
  live_.lastSpawn = transform().position().xy();
  live_.sinceSpawn = 0;
}

SpriteRenderer* SpriteTrail::Source() {
  if (auto* s = live_.source.Get()) return s;
  // Looked up late: the sprite renderer may be added after the trail.
  if (auto* s = GetComponent<SpriteRenderer>()) {
    live_.source = s->Self<SpriteRenderer>();
    return s;
  }
  if (!live_.missingLogged) {
    LogWarning("trail no-sprite-renderer " + name());
    live_.missingLogged = true;
  }
  return nullptr;
}

void SpriteTrail::LateUpdate() {
  SpriteTrailRenderer* r = live_.renderer.Get();
  SpriteRenderer* s = Source();
  if (!r || !s) return;
  r->SetCapacity(maxCopies);
  r->sortingLayer = s->sortingLayer;
  r->sortingOrder = s->sortingOrder - 1;

  Vector2 here = transform().position().xy();
  float moved = Vector2::Distance(here, live_.lastSpawn);
  live_.sinceSpawn += Time::deltaTime();
  bool due = false;
  if (minDistance > 0) {
    due = moved >= minDistance;
  } else {
    // A small slack: 1/60 added three times falls just short of 0.05.
    due = live_.sinceSpawn >= interval - 1e-4f && (!onlyWhenMoving || moved > 1e-5f);
  }
  if (!due) {
    // A still object is due the moment it moves again, not a burst of stored copies.
    if (minDistance <= 0) live_.sinceSpawn = std::min(live_.sinceSpawn, interval);
    return;
  }
  if (!s->isActiveAndEnabled() || !s->visible()) return;
  r->Push(*s, tint, startAlpha, lifetime);
  live_.lastSpawn = here;
  live_.sinceSpawn = std::max(0.f, live_.sinceSpawn - interval);
}

void SpriteTrail::OnDisable() {
  if (!hideOnDisable) return;
  if (auto* r = live_.renderer.Get()) r->Clear();
}

void SpriteTrail::OnDestroy() {
  auto* r = live_.renderer.Get();
  if (r && !r->IsDestroyed()) gameObject()->engine().Destroy(r);
}

int SpriteTrail::visibleCopies() const {
  auto* r = live_.renderer.Get();
  return r ? r->visibleCount() : 0;
}

void SpriteTrail::Clear() {
  if (auto* r = live_.renderer.Get()) r->Clear();
}

}  // namespace engine
