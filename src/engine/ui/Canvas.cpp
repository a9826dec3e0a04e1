#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

void DrawTree(const GameObject& obj, const UiFrame& frame, float alpha, SpriteBatch& batch, float ppu) {
  alpha = CanvasGroup::FoldAlpha(obj, alpha);
  if (!(alpha > 0)) return;  // a faded-out panel costs nothing
  UiDrawArgs args{batch, frame, alpha, ppu};
  for (const auto& c : obj.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->IsDestroyed()) g->DrawGraphic(args);
  for (const GameObject* child : obj.transform().children()) {
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    UiFrame childFrame =
        RectTransform::ChildFrame(frame, child->GetComponent<RectTransform>(), child->transform());
    DrawTree(*child, childFrame, alpha, batch, ppu);
  }
}

// Topmost first: the reverse of drawing order.
Graphic* RaycastTree(const GameObject& obj, const UiFrame& frame, bool blocks, Vector2 p) {
  blocks = CanvasGroup::FoldBlocksRaycasts(obj, blocks);
  if (!blocks) return nullptr;
  const auto& children = obj.transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const GameObject* child = *it;
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    UiFrame childFrame =
        RectTransform::ChildFrame(frame, child->GetComponent<RectTransform>(), child->transform());
    if (Graphic* hit = RaycastTree(*child, childFrame, blocks, p)) return hit;
  }
  const auto& comps = obj.components();
  bool inside = false, tested = false;
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    auto* g = dynamic_cast<Graphic*>(it->get());
    if (!g || !g->raycastTarget || !g->enabled() || g->IsDestroyed()) continue;
    if (!tested) {
      inside = RectTransform::QuadContains(RectTransform::Corners(frame), p);
      tested = true;
    }
    if (inside) return g;
  }
  return nullptr;
}

}  // namespace

float Canvas::ScaleWithScreen(int w, int h, Vector2 reference, float match) {
  if (w <= 0 || h <= 0 || !(reference.x > 0) || !(reference.y > 0)) return 1.f;
  float logWidth = std::log2(float(w) / reference.x);
  float logHeight = std::log2(float(h) / reference.y);
  return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

float Canvas::ScaleFactorFor(int w, int h) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
  return ScaleWithScreen(w, h, referenceResolution, matchWidthOrHeight);
}

float Canvas::scaleFactor() const { return ScaleFactorFor(Screen::width(), Screen::height()); }

Vector2 Canvas::size() const {
  float s = scaleFactor();
  return {float(std::max(0, Screen::width())) / s, float(std::max(0, Screen::height())) / s};
}

bool Canvas::isRootCanvas() const {
  if (!gameObject()) return true;
  for (Transform* t = gameObject()->transform().parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

UiFrame Canvas::RootFrame(int w, int h) const {
  float s = ScaleFactorFor(w, h);
  Vector2 units{float(std::max(0, w)) / s, float(std::max(0, h)) / s};
  Vector2 pivot{0.5f, 0.5f};
  if (auto* rt = GetComponent<RectTransform>()) pivot = rt->pivot;
  UiFrame f;
  f.rect = {-pivot.x * units.x, -pivot.y * units.y, units.x, units.y};
  f.toScreen = Matrix4::Scale({s, s, 1}) * Matrix4::Translate({pivot.x * units.x, pivot.y * units.y, 0});
  return f;
}

Graphic* Canvas::Raycast(Vector2 screen) const {
  if (!gameObject() || !isActiveAndEnabled() || !isRootCanvas()) return nullptr;
  return RaycastTree(*gameObject(), RootFrame(Screen::width(), Screen::height()), true, screen);
}

int Canvas::OverlayOrder() const {
  // Layer first, then order; the dialogs sit above the largest value this can give.
  int layer = std::clamp(sortingLayer, -16000, 16000);
  int order = std::clamp(sortingOrder, -kMaxSortingOrder - 1, kMaxSortingOrder);
  return layer * 65536 + order;
}

void Canvas::DrawOverlay(SpriteBatch& batch, int w, int h) {
  if (!gameObject() || !isActiveAndEnabled() || !isRootCanvas()) return;
  batch.Begin(Matrix4::Ortho(0, float(w), 0, float(h), -1, 1));
  DrawTree(*gameObject(), RootFrame(w, h), 1.f, batch, ScaleFactorFor(w, h));
  batch.End();
}

void Canvas::OnEnable() {
  Engine& e = gameObject()->engine();
  e.GetSystem<RenderSystem>().AddOverlay(this);
  e.GetSystem<EventSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
  // Systems are not made here: the engine may be tearing down.
  Engine& e = gameObject()->engine();
  if (auto* rs = e.FindSystem<RenderSystem>()) rs->RemoveOverlay(this);
  if (auto* es = e.FindSystem<EventSystem>()) es->RemoveCanvas(this);
}

void Canvas::RemapReferences(const CloneMap& map) { map.Remap(worldCamera); }

}  // namespace engine
