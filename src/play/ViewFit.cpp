/*
 * Places the borders and killer and scales the backgrounds to suit the camera's visible size.
 * Start and LateUpdate both call Fit, which does nothing while that size is unchanged.
 */
#include "play/ViewFit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace orbit {
namespace {

void PlaceY(const engine::Ref<engine::GameObject>& obj, float y) {
  engine::GameObject* g = obj.Get();
  if (!g) return;
  engine::Vector3 p = g->transform().localPosition();
  g->transform().SetLocalPosition({p.x, y, p.z});
}

void Scale(const engine::Ref<engine::SpriteRenderer>& sr, float scale) {
  if (engine::SpriteRenderer* r = sr.Get()) r->transform().SetLocalScale({scale, scale, 1});
}

}  // namespace

void ViewFit::Start() {
  if (engine::Camera* camera = GetComponent<engine::Camera>()) Fit(*camera);
}

// Late, so a window resized this frame is fitted before the frame is drawn.
void ViewFit::LateUpdate() {
  if (engine::Camera* camera = GetComponent<engine::Camera>()) Fit(*camera);
}

void ViewFit::Fit(engine::Camera& camera) {
  const engine::Rect view = camera.ViewRect();
  const engine::Vector2 size{view.width, view.height};
  // The initial (-1, -1) matches no real view, so the first call gets through. Later changes to
  // the gaps or scale wait for the next size change.
  if (size.x == fitted_.x && size.y == fitted_.y) return;
  fitted_ = size;
  // A view 16 high puts the borders at 8.5 and -8.5 and the killer at -10.5.
  const float half = size.y * 0.5f;
  PlaceY(worldTop, half + borderGap);
  PlaceY(worldBottom, -(half + borderGap));
  PlaceY(pieceKiller, -(half + killerGap));
  // A 9 by 20 view gives max(1, 1, 1.25) = 1.25; the floor of 1 stops smaller views from shrinking
  // the backgrounds.
  const float cover = std::max({1.f, size.x / baseViewSize.x, size.y / baseViewSize.y});
  Scale(bg_back, backgroundScale * cover);
  Scale(bg_front, backgroundScale * cover);
}

void ViewFit::RemapReferences(const engine::CloneMap& map) {
  map.Remap(worldTop);
  map.Remap(worldBottom);
  map.Remap(pieceKiller);
  map.Remap(bg_back);
  map.Remap(bg_front);
}

}  // namespace orbit
