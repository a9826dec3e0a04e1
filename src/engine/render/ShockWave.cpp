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

Material* ShockWave::PreparedMaterial() {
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
  return &m;
}

void ShockWave::BuildMeshes(float aspect, int height, std::vector<Vector2>* plain) {
  // One pixel of margin each side keeps every pixel the shader moves inside the ring.
  float onePixel = height > 0 ? 1.f / float(height) : 0.f;
  float radius = currentRadius();
  float inner = std::max(radius - ringWidth - onePixel, 0.f);
  float outer = CoveringRadius(radius + ringWidth + onePixel);
  live_.ring.clear();
  AppendRingTriangles(live_.ring, live_.center, inner, outer, aspect);
  if (!plain) return;
  // Past the screen's farthest corner, wherever the centre is.
  float beyond = CoveringRadius(std::max(outer, FarthestCorner(live_.center, {0, 0}, {1, 1}, aspect)) + 0.1f);
  plain->clear();
  AppendRingTriangles(*plain, live_.center, outer, beyond, aspect);
  if (inner > 0) AppendRingTriangles(*plain, live_.center, 0, inner, aspect);
}

void ShockWave::OnRenderImage(RenderTarget* source, RenderTarget* destination) {
  RenderSystem& rs = RenderSystem::Get();
  Material& m = *PreparedMaterial();
  if (!m.HasUsableShader() || shader != kDefaultShader) {
    rs.Blit(*source, *destination, &m);  // another shader may change every pixel
    return;
  }
  // Off the ring our shader samples where it draws: a plain copy there, which costs a
  // software rasteriser far less than the shader, and the shader over the ring alone.
  BuildMeshes(destination->Aspect(), destination->Height(), &live_.plain);
  rs.Blit(*source, *destination, nullptr, live_.plain);
  rs.Blit(*source, *destination, &m, live_.ring);
}

void ShockWave::OnRenderInPlace(RenderTarget& target) {
  RenderSystem& rs = RenderSystem::Get();
  Material& m = *PreparedMaterial();
  if (!m.HasUsableShader()) return;  // as a plain copy: the picture stays as it is
  int w = target.Width(), h = target.Height();
  if (w <= 0 || h <= 0) return;
  BuildMeshes(target.Aspect(), h, nullptr);
  // The shader reads along the ray from the centre, at most the strength inwards (past the
  // centre at most the strength beyond it): all within this radius of the centre, plus a
  // texel each side for filtering.
  float reach = std::max(CoveringRadius(currentRadius() + ringWidth + 1.f / float(h)), currentStrength()) + 2.f / float(h);
  float halfWidth = reach / target.Aspect();
  int x0 = int(std::floor((live_.center.x - halfWidth) * float(w)));
  int x1 = int(std::ceil((live_.center.x + halfWidth) * float(w)));
  int y0 = int(std::floor((live_.center.y - reach) * float(h)));
  int y1 = int(std::ceil((live_.center.y + reach) * float(h)));
  x0 = std::clamp(x0, 0, w);
  x1 = std::clamp(x1, 0, w);
  y0 = std::clamp(y0, 0, h);
  y1 = std::clamp(y1, 0, h);
  if (x1 <= x0 || y1 <= y0) return;
  RenderTarget* copy = rs.PictureCopy(target, {x0, y0, x1 - x0, y1 - y0});
  if (copy) rs.Blit(*copy, target, &m, live_.ring);
}

}  // namespace engine
