/*
 * Scales the layer once, in Start: canvas scale 1 with factor 2 gives 200. Without a canvas
 * nothing changes.
 */
#include "vrellib/Native2DLayerScaler.h"

#include "engine/core/GameObject.h"

namespace vrel {

void Native2DLayerScaler::Start() {
  const engine::Canvas* canvas = referenceCanvas.Get();
  if (!canvas) return;
  const engine::Vector3 s = canvas->gameObject()->transform().localScale() * canvas->scaleFactor();
  transform().SetLocalScale(s * 100.f);
}

}  // namespace vrel
