#pragma once
// Sizes a 2D layer to a UI canvas at its first frame: its local scale becomes the canvas's
// scale times 100. Our canvases scale by their scale factor rather than their transform, so
// that factor (screen pixels per canvas unit) is the canvas's scale here.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"

namespace vrel {

class Native2DLayerScaler : public engine::Component {
  ENGINE_COMPONENT(Native2DLayerScaler)
 public:
  engine::Ref<engine::Canvas> referenceCanvas;

  void Start() override;
};

}  // namespace vrel
