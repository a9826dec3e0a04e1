#pragma once
// A click is a press and a release over the button by the same finger or the mouse; the
// listeners run in the frame of the release.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
 public:
  UiEvent<> onClick;

  void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine
