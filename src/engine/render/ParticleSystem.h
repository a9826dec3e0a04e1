#pragma once
// Pooled 2D particles in world space: bursts and an optional steady rate, start values
// drawn from min..max ranges by a seeded generator, colour and size over each particle's
// life, gravity. Game time, so a time scale of 0 freezes them. After the pool is made
// (Awake, or a larger maxParticles) stepping and drawing allocate nothing.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/render/ColorGradient.h"
#include "engine/render/Renderer.h"
#include "engine/gfx/Sprite.h"

namespace engine {

class ParticleSystem : public Renderer {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  enum class Shape { Point, Circle };

  struct Particle {
    Vector2 position{};
    Vector2 velocity{};
    float age = 0;
    float lifetime = 1;
    float size = 1;  // start size, world units across
  };

  bool playOnAwake = true;  // plays from the first frame
  float emissionRate = 0;  // particles per second while playing; 0 emits only bursts
  int burstOnPlay = 0;     // emitted at once by Play()
  int maxParticles = 100;  // pool size; emits past it are dropped
  Shape shape = Shape::Point;
  float shapeRadius = 0.5f;  // Circle: born inside this radius, moving away from the centre

  float startLifetime = 1;
  float startSpeedMin = 1, startSpeedMax = 1;
  float startSizeMin = 0.2f, startSizeMax = 0.2f;
  Color startColor = Color::White();

  ColorGradient colorOverLifetime;  // multiplies startColor
  float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 1;  // multiply the start size
  float gravityModifier = 0;  // times 9.81 units/s² downward

  Sprite sprite;      // left empty: sprites/particle.png when present, else a white square
  uint32_t seed = 1;  // seeds the generator when the first particle is made

  static constexpr float kGravity = 9.81f;

  void Play();
  // Ends emission; living particles finish their lives.
  void Stop();
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return live_.playing; }
  int particleCount() const { return live_.count; }
  std::span<const Particle> particles() const { return {live_.pool.data(), static_cast<size_t>(live_.count)}; }

  void Awake() override;
  void Start() override;
  void Update() override;
  Rect bounds() const override;
  void Draw(SpriteBatch& batch) override;

 private:
  // Runtime state: a copy of the component starts empty.
  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    std::vector<Particle> pool;
    int count = 0;
    bool playing = false;
    bool seeded = false;
    float emitDebt = 0;  // fractional particles owed by the rate
    std::mt19937 random;
  };

  void EnsureReady();
  float Range(float a, float b);

  Live live_;
};

}  // namespace engine
