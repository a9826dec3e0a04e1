#pragma once
// The autoplay hand of a sandbox scene: presses, moves and releases at set times, sent
// through the engine's input injection as a finger would. Positions are fractions of the
// screen (0..1 from the bottom left), so the script fits any window. With `loop` set the
// script starts again after its last step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace orbit {

class ScriptedInput : public engine::Component {
  ENGINE_COMPONENT(ScriptedInput)
 public:
  enum class Action { Down, Move, Up, Tap, KeyDown, KeyUp };
  struct Step {
    float at = 0;  // seconds of game time from the start (or the loop's start)
    Action action = Action::Tap;
    engine::Vector2 where{};  // screen fraction
    int key = 0;              // SDL keycode for the key actions
  };

  std::vector<Step> steps;
  bool loop = false;
  float loopLength = 0;  // seconds; 0 uses the last step's time plus one second

  // A press at `from`, a straight move to `to` over `seconds` in frame-sized steps, a release.
  void AddDrag(float at, engine::Vector2 from, engine::Vector2 to, float seconds);

  void Update() override;

 private:
  float clock_ = 0;
  size_t next_ = 0;
};

}  // namespace orbit
