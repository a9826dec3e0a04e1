#pragma once
// The game's tap detector: a press that begins this frame, unless it lands on a UI
// element, so a tap on a button never launches the plane.
#include "vrellib/Singleton.h"

namespace orbit {

class InputManager : public vrel::Singleton<InputManager> {
  ENGINE_COMPONENT(InputManager)
 public:
  bool TouchDown() const;
};

}  // namespace orbit
