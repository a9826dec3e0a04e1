/*
 * Keeps sprite snapshots in a ring buffer and draws them with an alpha that falls as game time
 * passes. Push writes at `next` and moves it on, so once the ring is full that slot holds the
 * oldest copy. A faded copy stays in its slot: AlphaOf gives 0 for it, and counting, bounds and
 * drawing pass over it.
 */
#include "engine/render/internal/SpriteTrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/gfx/SpriteBatch.h"

namespace engine {

void SpriteTrailRenderer::SetCapacity(int copies) {
  size_t want = static_cast<size_t>(std::max(1, copies));
  // The trail calls this from its LateUpdate, so without this return the copies would be wiped
  // each time.
  if (live_.ring.size() == want) return;
  live_.ring.assign(want, Copy{});
  live_.next = 0;
}

void SpriteTrailRenderer::Push(const SpriteRenderer& source, Color tint, float startAlpha, float lifetime) {
  if (live_.ring.empty()) SetCapacity(1);
  if (!source.HasSprite() || lifetime <= 0) return;
  Copy& c = live_.ring[static_cast<size_t>(live_.next)];
  live_.next = (live_.next + 1) % static_cast<int>(live_.ring.size());
  const Sprite& s = source.sprite;
  const Matrix4& m = source.transform().localToWorldMatrix();
  auto local = s.LocalCorners(source.flipX, source.flipY);
  // Stored in world space, so the copy stays put when the object moves on.
  for (size_t i = 0; i < 4; ++i) c.corners[i] = m.MultiplyPoint(Vector3{local[i]}).xy();
  c.texture = s.texture;
  c.uvMin = s.UvMin(source.flipX, source.flipY);
  c.uvMax = s.UvMax(source.flipX, source.flipY);
  Color base = source.color * tint;
  c.color = Color{base.r, base.g, base.b, base.a * startAlpha};
  c.bornAt = Time::timeAsDouble();
  c.lifetime = lifetime;
}

void SpriteTrailRenderer::Clear() {
  for (Copy& c : live_.ring) {
    c.lifetime = 0;
    // Otherwise the slot would keep its share of the texture until it is reused.
    c.texture.reset();
  }
}

float SpriteTrailRenderer::AlphaOf(const Copy& c, double now) {
  if (c.lifetime <= 0) return 0;
  double age = now - c.bornAt;
  if (age >= c.lifetime) return 0;
  // Linear fade: starting alpha 0.5 and lifetime 0.3 give 0.25 at age 0.15.
  return c.color.a * (1.f - static_cast<float>(age / c.lifetime));
}

int SpriteTrailRenderer::visibleCount() const {
  double now = Time::timeAsDouble();
  int n = 0;
  for (const Copy& c : live_.ring)
    if (AlphaOf(c, now) > 0) ++n;
  return n;
}

Rect SpriteTrailRenderer::bounds() const {
  double now = Time::timeAsDouble();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Copy& c : live_.ring) {
    if (AlphaOf(c, now) <= 0) continue;
    for (Vector2 p : c.corners) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  // The limits are still inverted when no copy is visible; the box is then empty, at the object's
  // position.
  if (minX > maxX) {
    Vector3 p = transform().position();
    return Rect{p.x, p.y, 0, 0};
  }
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

void SpriteTrailRenderer::Draw(SpriteBatch& batch) {
  double now = Time::timeAsDouble();
  int n = static_cast<int>(live_.ring.size());
  // Oldest first, so newer copies lie over older ones.
  for (int k = 0; k < n; ++k) {
    // With 4 slots and `next` at 1, the order is 1, 2, 3, 0.
    const Copy& c = live_.ring[static_cast<size_t>((live_.next + k) % n)];
    float a = AlphaOf(c, now);
    if (a <= 0) continue;
    batch.DrawQuad(c.texture.get(), c.corners, c.uvMin, c.uvMax, Color{c.color.r, c.color.g, c.color.b, a});
  }
}

}  // namespace engine
