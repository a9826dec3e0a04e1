#pragma once
// Moves its UI element with a drag that starts on it. The element's rectangle is kept
// inside its parent's, so a drag never carries it off its panel or off the screen.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace vrel {

class UIDrag : public engine::Component {
  ENGINE_COMPONENT(UIDrag)
 public:
  engine::Ref<engine::RectTransform> tran;

  void Start() override;
  void Update() override;
  // The drag hooks, in screen pixels.
  void OnBeginDrag(engine::Vector2 screen) {}
  void OnDrag(engine::Vector2 screen);
  void OnEndDrag(engine::Vector2 screen) {}

 private:
  bool dragging_ = false;
  engine::Vector2 last_{};
};

}  // namespace vrel
