/*
 * Gathers the screen rectangles of usable buttons, then walks a box's centre up and down from a
 * wanted height until it overlaps none of them.
 */
#include "engine/ui/ClearPlace.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool Overlaps(Rect a, Rect b) {
  // Strict comparisons: rectangles that only share an edge do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::vector<Rect> ClearPlace::ButtonRects(const Engine& engine) {
  std::vector<Rect> rects;
  for (Button* b : engine.FindObjectsOfType<Button>()) {
    if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    const auto* rect = b->GetComponent<RectTransform>();
    if (!rect) continue;
    const Rect r = rect->ScreenRect();
    if (r.width > 1 && r.height > 1) rects.push_back(r);
  }
  return rects;
}

float ClearPlace::CentreY(Vector2 box, Vector2 screen, float preferredY, float step, float margin,
                          const std::vector<Rect>& avoid) {
  auto clear = [&](float y) {
    const Rect r{(screen.x - box.x) * 0.5f, y - box.y * 0.5f, box.x, box.y};
    for (const Rect& b : avoid)
      if (Overlaps(r, b)) return false;
    return true;
  };
  const float low = box.y * 0.5f + margin, high = screen.y - box.y * 0.5f - margin;
  if (step <= 0) return preferredY;
  // With preferredY 200 and step 40 it tries 200, 160, 240, 120, 280: nearest first, and the lower
  // one wins a tie. Heights outside low..high are skipped, not clamped.
  for (float d = 0; d <= screen.y; d += step)
    for (float y : {preferredY - d, preferredY + d})
      if (y >= low && y <= high && clear(y)) return y;
  return preferredY;
}

}  // namespace engine
