#include "engine/render/ShockWave.h"

#include "engine/render/RenderSystem.h"
#include "engine/core/Time.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ShaderStore.h"

namespace engine {

void ShockWave::Play(Vector2 viewportPoint, float duration, float size) {
  if (!(duration > 0) || !(size > 0)) return;
  live_.center = viewportPoint;
  live_.duration = duration;
  live_.size = size;
  live_.elapsed = 0;
  live_.playing = true;
}

void ShockWave::Stop() { live_.playing = false; }

float ShockWave::progress() const {
  if (!live_.playing || live_.duration <= 0) return 0;
  return Clamp01(live_.elapsed / live_.duration);
}

// Fast at first, slowing as it spreads, like a real blast front.
float ShockWave::currentRadius() const {
  float p = progress();
  return live_.size * (1 - (1 - p) * (1 - p));
}

float ShockWave::currentStrength() const { return live_.playing ? strength * (1 - progress()) : 0.f; }

void ShockWave::Update() {
  if (!live_.playing) return;
  live_.elapsed += Time::deltaTime();
  if (live_.elapsed >= live_.duration) live_.playing = false;
}

void ShockWave::OnRenderImage(RenderTarget* source, RenderTarget* destination) {
  RenderSystem& rs = RenderSystem::Get();
  if (!live_.material) {
    live_.material = std::make_shared<Material>();
    // A missing shader logs once in the store; the pass then copies unchanged.
    if (ShaderStore* store = rs.shaders()) live_.material->SetShader(store->Find(shader));
  }
  Material& m = *live_.material;
  m.SetVector("u_center", live_.center);
  m.SetFloat("u_radius", currentRadius());
  m.SetFloat("u_width", ringWidth);
  m.SetFloat("u_strength", currentStrength());
  rs.Blit(*source, *destination, &m);
}

}  // namespace engine
