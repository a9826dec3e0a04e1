/*
 * LateUpdate prepares each frame by taking the sorting keys of `under` and hiding both sprites
 * again. Draw then picks the cheapest way to show the pair: nothing, one sprite, a single
 * cross-fade quad, or the two sprites in turn. Hiding only keeps the sprites out of the world
 * pass, since Draw here calls their own Draw directly. Either reference may be empty, so each use
 * checks for null first.
 */
#include "engine/render/CrossFadeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Leaves out visible() on purpose: Hide has switched it off for both sprites, so testing it here
// would leave nothing to draw.
bool Shows(const SpriteRenderer* r) { return r && r->isActiveAndEnabled() && r->HasSprite() && r->color.a > 0; }

std::array<Vector2, 4> WorldCorners(const SpriteRenderer& r) {
  std::array<Vector2, 4> corners = r.sprite.LocalCorners(r.flipX, r.flipY);
  const Matrix4& m = r.transform().localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint(Vector3{c}).xy();
  return corners;
}

// The tolerance, per axis in world units, absorbs rounding when two different transforms put
// corners in the same place.
bool Near(Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f; }

// DrawCrossFade is given two textures and one alpha but no tint, so a tinted sprite has to take
// the two-draw path.
bool White(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1; }

bool Opaque(const SpriteRenderer& r) { return r.sprite.texture && r.sprite.texture->IsOpaque(); }

}  // namespace

void CrossFadeRenderer::Hide(bool hidden) {
  for (const Ref<SpriteRenderer>* ref : {&under, &over})
    if (SpriteRenderer* r = ref->Get()) r->SetVisible(!hidden);
}

void CrossFadeRenderer::OnEnable() {
  Renderer::OnEnable();
  Hide(true);
}

void CrossFadeRenderer::OnDisable() {
  Renderer::OnDisable();
  Hide(false);
}

void CrossFadeRenderer::LateUpdate() {
  // Drawn where `under` would have been; follows it if the scene moves it.
  if (SpriteRenderer* u = under.Get()) {
    sortingLayer = u->sortingLayer;
    sortingOrder = u->sortingOrder;
  }
  // Repeated every frame so that a sprite assigned after OnEnable is hidden as well.
  Hide(true);
}

Rect CrossFadeRenderer::bounds() const {
  const SpriteRenderer* u = under.Get();
  const SpriteRenderer* o = over.Get();
  if (!u && !o) {
    Vector3 p = transform().position();
    return Rect{p.x, p.y, 0, 0};
  }
  if (!u || !o) return (u ? u : o)->bounds();
  Rect a = u->bounds(), b = o->bounds();
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  // The union of both: x 0 width 4 with x 3 width 5 gives x 0 width 8.
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void CrossFadeRenderer::Draw(SpriteBatch& batch) {
  SpriteRenderer* u = under.Get();
  SpriteRenderer* o = over.Get();
  bool showUnder = Shows(u), showOver = Shows(o);
  if (!showOver) {
    if (showUnder) u->Draw(batch);
    return;
  }
  // A fully faded-in opaque image hides what is under it.
  if (o->color.a >= 1 && Opaque(*o)) {
    o->Draw(batch);
    return;
  }
  // The single quad has one set of corners and one UV range for both textures, so these must
  // match; `under` must also be at full alpha, because only the alpha of `over` is passed on.
  if (showUnder && u->color.a >= 1 && White(u->color) && White(o->color) && Opaque(*u) && Opaque(*o) &&
      u->sprite.UvMin(u->flipX, u->flipY) == o->sprite.UvMin(o->flipX, o->flipY) &&
      u->sprite.UvMax(u->flipX, u->flipY) == o->sprite.UvMax(o->flipX, o->flipY)) {
    auto cu = WorldCorners(*u), co = WorldCorners(*o);
    if (Near(cu[0], co[0]) && Near(cu[1], co[1]) && Near(cu[2], co[2]) && Near(cu[3], co[3])) {
      batch.DrawCrossFade(u->sprite.texture.get(), o->sprite.texture.get(), cu, u->sprite.UvMin(u->flipX, u->flipY),
                          u->sprite.UvMax(u->flipX, u->flipY), o->color.a);
      return;
    }
  }
  // `under` goes first so that `over` blends on top of it.
  if (showUnder) u->Draw(batch);
  o->Draw(batch);
}

void CrossFadeRenderer::RemapReferences(const CloneMap& map) {
  map.Remap(under);
  map.Remap(over);
}

}  // namespace engine
