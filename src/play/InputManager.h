#pragma once
// The game's tap detector: a press that begins this frame, unless it lands on a UI
// element, so a tap on a button never launches the plane. Nor does a tap that follows a
// button press too closely (the second tap of a double tap on replay) or that began
// before the game's tap-to-begin prompt was shown.
#include <cstdint>

#include "vrellib/Singleton.h"

namespace orbit {

class InputManager : public vrel::Singleton<InputManager> {
  ENGINE_COMPONENT(InputManager)
 public:
  // Unscaled seconds after a button press in which the field takes no tap.
  static constexpr float kButtonGuardSeconds = 0.3f;

  bool TouchDown() const;
  // The prompt of a new game is on screen from this frame: taps from now on are its.
  void PromptShown();

 private:
  uint64_t promptFrame_ = 0;
};

}  // namespace orbit
