#include "vrellib/CircleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Material.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RingMesh.h"

namespace vrel {

void CircleEffect::Act(float time, float final_value, std::function<void()> callback,
                       std::optional<engine::Ease> ease) {
  TweenFloat(&_amount, final_value, time, ease, std::move(callback));
}

void CircleEffect::Start() {
  BaseEffect::Start();
  if (!curShader) return;
  // Our shader keeps the disc round from u_aspect, which follows resizes; the pixel size is
  // set for shaders written against it.
  engine::Vector2 size = ScreenSize();
  material()->SetInt("_ScreenWidth", static_cast<int>(size.x));
  material()->SetInt("_ScreenHeight", static_cast<int>(size.y));
}

bool CircleEffect::ShowsWholePicture(float aspect) const {
  // As the shader measures: in screen heights, x scaled by the aspect.
  float halfDiagonal = 0.5f * std::sqrt(aspect * aspect + 1.f);
  float radius = 0.5f * _amount * halfDiagonal;
  float dx = (0.5f + std::abs(pos_x)) * aspect, dy = 0.5f + std::abs(pos_y);
  return radius >= std::sqrt(dx * dx + dy * dy) * (1.f - 1e-6f);
}

bool CircleEffect::WantsRenderImage() const {
  engine::Vector2 size = ScreenSize();
  float aspect = size.x > 0 && size.y > 0 ? size.x / size.y : 1.f;
  return !ShowsWholePicture(aspect);
}

CircleEffect::Disc CircleEffect::DiscOn(int width, int height) const {
  float aspect = width > 0 && height > 0 ? float(width) / float(height) : 1.f;
  float halfDiagonal = 0.5f * std::sqrt(aspect * aspect + 1.f);
  return {{0.5f + pos_x, 0.5f + pos_y}, 0.5f * _amount * halfDiagonal, 1.5f / float(std::max(height, 1))};
}

bool CircleEffect::ShownArea(int width, int height, engine::PixelRect& area) const {
  if (!RendersInPlace() || width <= 0 || height <= 0) return false;
  Disc disc = DiscOn(width, height);
  float aspect = float(width) / float(height);
  float reach = std::max(disc.radius + disc.rim, 0.f);
  // One pixel of margin: every pixel centre outside lies past the rim, where nothing stays.
  int x0 = int(std::floor((disc.centre.x - reach / aspect) * float(width))) - 1;
  int x1 = int(std::ceil((disc.centre.x + reach / aspect) * float(width))) + 1;
  int y0 = int(std::floor((disc.centre.y - reach) * float(height))) - 1;
  int y1 = int(std::ceil((disc.centre.y + reach) * float(height))) + 1;
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, 0, width);
  y0 = std::clamp(y0, 0, height);
  y1 = std::clamp(y1, 0, height);
  area = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return true;
}

bool CircleEffect::RendersInPlace() const {
  if (!curShader || !curShader->IsValid() || curShader->Name() != kShader) return false;
  if (curMaterial && !OwnsMaterial()) return false;  // a material from outside is drawn as given
  if (!maskLooked_) {
    maskLooked_ = true;
    if (engine::ShaderStore* store = engine::RenderSystem::Get().shaders()) {
      std::shared_ptr<engine::Shader> shader = store->Find(kMaskShader);
      if (shader && shader->IsValid()) mask_ = std::make_shared<engine::Material>(shader);
    }
  }
  return mask_ != nullptr;
}

void CircleEffect::OnRenderInPlace(engine::RenderTarget& target) {
  int width = target.Width(), height = target.Height();
  engine::PixelRect shown;
  if (!mask_ || !ShownArea(width, height, shown)) return;
  // Past the disc's square everything is black (opaque: what the wiped world was).
  target.ClearArea({0, 0, width, shown.y}, engine::Color::Black());
  target.ClearArea({0, shown.y + shown.height, width, height - shown.y - shown.height}, engine::Color::Black());
  target.ClearArea({0, shown.y, shown.x, shown.height}, engine::Color::Black());
  target.ClearArea({shown.x + shown.width, shown.y, width - shown.x - shown.width, shown.height},
                     engine::Color::Black());
  if (shown.Empty()) return;
  // Inside the square, the mask from the disc's edge out to the square's far corner.
  Disc disc = DiscOn(width, height);
  float aspect = float(width) / float(height);
  engine::Vector2 low{float(shown.x) / float(width), float(shown.y) / float(height)};
  engine::Vector2 high{float(shown.x + shown.width) / float(width), float(shown.y + shown.height) / float(height)};
  float corner = engine::FarthestCorner(disc.centre, low, high, aspect) + disc.rim;
  if (corner <= disc.radius) return;  // the square lies inside the disc: nothing to darken
  SetProperties(*mask_);
  ring_.clear();
  engine::AppendRingTriangles(ring_, disc.centre, std::max(disc.radius, 0.f), engine::CoveringRadius(corner), aspect);
  engine::RenderSystem::Get().Multiply(target, *mask_, ring_, shown);
}

void CircleEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_Amount", _amount);
  mat.SetFloat("_PosX", pos_x);
  mat.SetFloat("_PosY", pos_y);
}

}  // namespace vrel
