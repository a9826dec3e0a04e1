/*
 * Draws a UI tree over the world picture and finds the graphic under a point. Both walks start
 * from RootFrame and derive each child's frame from its parent's on the way down, and both work
 * only on an active root canvas. Drawing takes two passes: Collect flattens the tree into items_
 * in tree order, then DrawOverlay gives each item a depth, sorts by depth and batch key, and
 * draws. OnEnable registers the canvas for drawing and pointer events, and OnDisable takes it out
 * again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Rects that only touch do not overlap: for x ranges 0..10 and 10..20 the test 10 < 10 fails, so
// graphics side by side can share a depth.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Topmost first: the reverse of drawing order.
Graphic* RaycastTree(const GameObject& obj, const UiFrame& frame, bool blocks, Vector2 p) {
  blocks = CanvasGroup::FoldBlocksRaycasts(obj, blocks);
  if (!blocks) return nullptr;
  const auto& children = obj.transform().children();
  // Children are tried before this object's own graphics because Collect adds the object first and
  // its children after it.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const GameObject* child = *it;
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    UiFrame childFrame =
        RectTransform::ChildFrame(frame, child->GetComponent<RectTransform>(), child->transform());
    if (Graphic* hit = RaycastTree(*child, childFrame, blocks, p)) return hit;
  }
  const auto& comps = obj.components();
  // All graphics on one object share its frame, so the corner test runs at most once, and only if
  // one of them can be hit.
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
  // Written as !(x > 0) so that a NaN reference also ends here instead of reaching the logarithm.
  if (w <= 0 || h <= 0 || !(reference.x > 0) || !(reference.y > 0)) return 1.f;
  float logWidth = std::log2(float(w) / reference.x);
  float logHeight = std::log2(float(h) / reference.y);
  // A 1440x1280 screen on a 720x1280 reference gives logs 1 and 0; a match of 0.5 blends them to
  // 0.5, a scale of about 1.41.
  return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

float Canvas::ScaleFactorFor(int w, int h) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
  // At 1080x2400 on 720x1280 the ratios are 1.5 and 1.875; taking 1.5 makes the canvas 720x1600
  // units. Sizes without area fall through to ScaleWithScreen, which gives 1.
  if (screenMatchMode == ScreenMatchMode::Expand && w > 0 && h > 0 && referenceResolution.x > 0 &&
      referenceResolution.y > 0)
    return std::min(float(w) / referenceResolution.x, float(h) / referenceResolution.y);
  return ScaleWithScreen(w, h, referenceResolution, matchWidthOrHeight);
}

float Canvas::scaleFactor() const { return ScaleFactorFor(Screen::width(), Screen::height()); }

Vector2 Canvas::size() const {
  float s = scaleFactor();
  return {float(std::max(0, Screen::width())) / s, float(std::max(0, Screen::height())) / s};
}

bool Canvas::isRootCanvas() const {
  if (!gameObject()) return true;
  // The search starts at the parent, so the canvas does not count itself.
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
  // The rect is placed around the pivot, and toScreen shifts it back so its lower left corner
  // lands on pixel 0,0. At scale 1 on 720x1280 with a centred pivot, the rect starts at -360,-640
  // and the shift adds 360,640.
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
  // The clamps keep the order from crossing into the next layer: layer 1 with order -32768 gives
  // 32768, just above layer 0 with order 32767. They also keep the product within an int.
  return layer * 65536 + order;
}

void Canvas::Collect(const GameObject& obj, const UiFrame& frame, float alpha, SpriteBatch& batch, float ppu) {
  alpha = CanvasGroup::FoldAlpha(obj, alpha);
  if (!(alpha > 0)) return;  // a faded-out panel costs nothing
  UiDrawArgs args{batch, frame, alpha, ppu};
  for (const auto& c : obj.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || g->IsDestroyed()) continue;
    DrawItem item;
    item.graphic = g;
    // Copied, since the frame passed in is a local of the caller and is gone by the time
    // DrawOverlay draws the items.
    item.frame = frame;
    item.alpha = alpha;
    item.bounds = g->DrawBounds(args);
    item.key = g->BatchKey();
    item.index = static_cast<int>(items_.size());
    items_.push_back(item);
  }
  for (const GameObject* child : obj.transform().children()) {
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    UiFrame childFrame =
        RectTransform::ChildFrame(frame, child->GetComponent<RectTransform>(), child->transform());
    Collect(*child, childFrame, alpha, batch, ppu);
  }
}

void Canvas::DrawOverlay(SpriteBatch& batch, int w, int h) {
  if (!gameObject() || !isActiveAndEnabled() || !isRootCanvas()) return;
  float ppu = ScaleFactorFor(w, h);
  items_.clear();
  Collect(*gameObject(), RootFrame(w, h), 1.f, batch, ppu);
  // Depth: above everything earlier that it overlaps, one more where the key differs. Two
  // graphics of one depth and different keys never overlap, so any order within a depth
  // looks the same; within a key the tree order is kept.
  for (size_t i = 0; i < items_.size(); ++i) {
    DrawItem& item = items_[i];
    // Only earlier items are compared, so their depths are already final. Take a panel, a label
    // with another key on it, and an icon with the panel's key that touches only the panel: they
    // get depths 0, 1 and 0, so the icon draws in the panel's run. The work grows with the square
    // of the count: 200 graphics need up to 19,900 overlap tests.
    for (size_t j = 0; j < i; ++j)
      if (Overlap(item.bounds, items_[j].bounds))
        item.depth = std::max(item.depth, items_[j].depth + (items_[j].key == item.key ? 0 : 1));
  }
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise.
    if (a.key != b.key) return std::less<const void*>()(a.key, b.key);
    // Indexes are unique, so the result is fixed although std::sort is not stable.
    return a.index < b.index;
  });
  batch.Begin(Matrix4::Ortho(0, float(w), 0, float(h), -1, 1));
  for (const DrawItem& item : items_)
    item.graphic->DrawGraphic(UiDrawArgs{batch, item.frame, item.alpha, ppu});
  batch.End();
}

void Canvas::OnEnable() {
  Engine& e = gameObject()->engine();
  // Both systems are handed a bare this pointer, so each Add here needs its Remove in OnDisable.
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
