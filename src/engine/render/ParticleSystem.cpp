/*
 * Living particles fill the first live_.count entries of the pool: Emit appends behind them,
 * Update steps them and closes the gaps left by dead ones, and bounds and Draw read just that
 * range. Update emits after stepping, so a particle made there is first drawn at its birth
 * position. Emit readies the pool and generator itself, so it also works before Start. Colour and
 * size over life are not stored but worked out from age when drawing.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/render/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/SpriteBatch.h"

namespace engine {
namespace {
constexpr const char* kDefaultSprite = "sprites/particle.png";
}

// Settings are usually written just after AddComponent, which already ran Awake: only the
// default sprite is chosen here (a later assignment replaces it); the rest waits for Start.
void ParticleSystem::Awake() {
  if (sprite.rect.width <= 0 || sprite.rect.height <= 0)
    sprite = Assets::Exists(kDefaultSprite) ? Assets::LoadSprite(kDefaultSprite) : Sprite{};
}

void ParticleSystem::Start() {
  EnsureReady();
  if (playOnAwake) Play();
}

void ParticleSystem::EnsureReady() {
  // The seed is read once; changing it later, or calling Clear or Play, does not restart the
  // sequence.
  if (!live_.seeded) {
    live_.random.seed(seed);
    live_.seeded = true;
  }
  size_t want = static_cast<size_t>(std::max(0, maxParticles));
  // The pool never shrinks, so Emit checks maxParticles as well as the pool size.
  if (live_.pool.size() < want) live_.pool.resize(want);
}

float ParticleSystem::Range(float a, float b) {
  // Equal ends take no number from the generator, so giving a fixed setting a range shifts the
  // random values that follow. Ends in the wrong order are swapped below.
  if (a == b) return a;
  std::uniform_real_distribution<float> d(std::min(a, b), std::max(a, b));
  return d(live_.random);
}

void ParticleSystem::Play() {
  live_.playing = true;
  // Drops the fraction left from earlier emission. Living particles stay, and playing again adds
  // another burst.
  live_.emitDebt = 0;
  if (burstOnPlay > 0) Emit(burstOnPlay);
}

void ParticleSystem::Stop() { live_.playing = false; }

void ParticleSystem::Clear() { live_.count = 0; }

void ParticleSystem::Emit(int count) {
  EnsureReady();
  // With a limit of 100 and 95 alive, Emit(10) makes 5. Lowering maxParticles below the living
  // count makes this negative, and nothing is emitted.
  int room = std::min(maxParticles, static_cast<int>(live_.pool.size())) - live_.count;
  count = std::min(count, room);
  if (count <= 0) return;
  Vector2 origin = transform().position().xy();
  for (int i = 0; i < count; ++i) {
    float angle = Range(0, 2 * kPi);
    Vector2 dir{std::cos(angle), std::sin(angle)};
    Particle& p = live_.pool[static_cast<size_t>(live_.count++)];
    // Uniform over the disc's area, not bunched at the centre.
    float r = shape == Shape::Circle ? shapeRadius * std::sqrt(Range(0, 1)) : 0.f;
    // Position and velocity share one direction, so a positive speed carries Circle particles
    // outward. A draw of 0.25 lands at half the radius, which encloses a quarter of the area.
    p.position = origin + dir * r;
    p.velocity = dir * Range(startSpeedMin, startSpeedMax);
    p.age = 0;
    p.lifetime = startLifetime;
    p.size = Range(startSizeMin, startSizeMax);
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  Vector2 gravity{0, -kGravity * gravityModifier};
  // Stable compaction keeps the drawing order, so overlapping particles do not flicker.
  int kept = 0;
  for (int i = 0; i < live_.count; ++i) {
    Particle p = live_.pool[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // kept never passes i, so this cannot overwrite a particle not yet read.
    live_.pool[static_cast<size_t>(kept++)] = p;
  }
  live_.count = kept;

  if (live_.playing && emissionRate > 0) {
    live_.emitDebt += emissionRate * dt;
    // Whole particles are emitted and the fraction carries over: at 30 per second and steps of
    // 0.05, the debt of 1.5 emits 1, then 0.5 + 1.5 emits 2. What a full pool refuses is not owed
    // later.
    int n = static_cast<int>(live_.emitDebt);
    live_.emitDebt -= static_cast<float>(n);
    Emit(n);
  }
}

Rect ParticleSystem::bounds() const {
  if (live_.count == 0) {
    Vector3 p = transform().position();
    return Rect{p.x, p.y, 0, 0};
  }
  // Size runs linearly between the two ends, so the larger one covers a particle at every age.
  float grow = std::max({sizeOverLifetimeStart, sizeOverLifetimeEnd, 0.f});
  float aspect = sprite.rect.width > 0 ? sprite.rect.height / sprite.rect.width : 1.f;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Particle& p : particles()) {
    float hw = 0.5f * p.size * grow, hh = hw * aspect;
    minX = std::min(minX, p.position.x - hw);
    maxX = std::max(maxX, p.position.x + hw);
    minY = std::min(minY, p.position.y - hh);
    maxY = std::max(maxY, p.position.y + hh);
  }
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

void ParticleSystem::Draw(SpriteBatch& batch) {
  bool textured = sprite.texture != nullptr;
  Vector2 uvMin = textured ? sprite.UvMin() : Vector2{0, 0};
  Vector2 uvMax = textured ? sprite.UvMax() : Vector2{1, 1};
  // Size is the width; the height follows the sprite's shape, so a 64 by 32 sprite gives 0.5.
  float aspect = sprite.rect.width > 0 ? sprite.rect.height / sprite.rect.width : 1.f;
  for (const Particle& p : particles()) {
    // A lifetime of zero counts as fully aged, which avoids dividing by zero.
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.f;
    Color c = startColor * colorOverLifetime.Evaluate(t);
    if (c.a <= 0) continue;
    float hw = 0.5f * p.size * Lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
    float hh = hw * aspect;
    if (hw <= 0) continue;
    Vector2 q = p.position;
    batch.DrawQuad(sprite.texture.get(), {Vector2{q.x - hw, q.y - hh}, Vector2{q.x + hw, q.y - hh},
                                          Vector2{q.x + hw, q.y + hh}, Vector2{q.x - hw, q.y + hh}},
                   uvMin, uvMax, c);
  }
}

}  // namespace engine
