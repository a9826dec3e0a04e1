#pragma once
// Moves its UI element with a drag that starts on it: the element's point goes where the
// pointer is. With keepInParent its rectangle stays inside its parent's (a knob on a panel).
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
  // Off: the element follows the pointer anywhere, even off its panel or the screen.
  bool keepInParent = false;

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
