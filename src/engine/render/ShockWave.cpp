#include "engine/render/ShockWave.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/render/RingMesh.h"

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

bool ShockWave::RingBeyondScreen(float aspect) const {
  // A pixel of margin, as the pass draws the ring with.
  float onePixel = Screen::height() > 0 ? 1.f / float(Screen::height()) : 0.f;
  return currentRadius() - ringWidth - onePixel > FarthestCorner(live_.center, {0, 0}, {1, 1}, aspect);
}

bool ShockWave::WantsRenderImage() const {
  if (!live_.playing) return false;
  int w = Screen::width(), h = Screen::height();
  return !RingBeyondScreen(w > 0 && h > 0 ? float(w) / float(h) : 1.f);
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
  if (!m.HasUsableShader() || shader != kDefaultShader) {
    rs.Blit(*source, *destination, &m);  // another shader may change every pixel
    return;
  }
  // Off the ring our shader samples where it draws: a plain copy there, which costs a
  // software rasteriser far less than the shader, and the shader over the ring alone. One
  // pixel of margin each side keeps every pixel the shader moves inside the ring.
  float onePixel = destination->Height() > 0 ? 1.f / float(destination->Height()) : 0.f;
  float radius = currentRadius(), aspect = destination->Aspect();
  float inner = std::max(radius - ringWidth - onePixel, 0.f);
  float outer = CoveringRadius(radius + ringWidth + onePixel);
  // Past the screen's farthest corner, wherever the centre is.
  float beyond = CoveringRadius(std::max(outer, FarthestCorner(live_.center, {0, 0}, {1, 1}, aspect)) + 0.1f);
  std::vector<Vector2>& plain = live_.plain;
  std::vector<Vector2>& ring = live_.ring;
  plain.clear();
  ring.clear();
  AppendRingTriangles(plain, live_.center, outer, beyond, aspect);
  if (inner > 0) AppendRingTriangles(plain, live_.center, 0, inner, aspect);
  AppendRingTriangles(ring, live_.center, inner, outer, aspect);
  rs.Blit(*source, *destination, nullptr, plain);
  rs.Blit(*source, *destination, &m, ring);
}

}  // namespace engine
