/*
 * Plays a timed list of steps into the engine's input. Update advances a clock and sends every
 * step that has come due, so the list must be sorted by time; AddDrag only appends.
 */
#include "scenes/sandbox/ScriptedInput.h"

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace orbit {
namespace {
engine::Vector2 ToScreen(engine::Vector2 fraction) {
  return {fraction.x * static_cast<float>(engine::Screen::width()),
          fraction.y * static_cast<float>(engine::Screen::height())};
}
}  // namespace

void ScriptedInput::AddDrag(float at, engine::Vector2 from, engine::Vector2 to, float seconds) {
  steps.push_back({at, Action::Down, from});
  // About 30 moves a second, and at least one, so even a drag of zero length reaches its end: 1.2
  // seconds give some 36 moves.
  const int moves = std::max(1, static_cast<int>(seconds * 30));
  for (int i = 1; i <= moves; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    steps.push_back({at + seconds * t, Action::Move, engine::Vector2::Lerp(from, to, t)});
  }
  // The release waits 0.05 seconds after the last move, which keeps the two apart in time.
  steps.push_back({at + seconds + 0.05f, Action::Up, to});
}

void ScriptedInput::Update() {
  if (steps.empty()) return;
  clock_ += engine::Time::deltaTime();
  // A slow frame may send several steps at once, still in order. The small tolerance lets a step
  // through when rounding leaves the clock just short of it.
  while (next_ < steps.size() && steps[next_].at <= clock_ + 1e-4f) {
    const Step& s = steps[next_++];
    const engine::Vector2 p = ToScreen(s.where);
    switch (s.action) {
      case Action::Down: engine::Input::InjectPointerDown(p); break;
      case Action::Move: engine::Input::InjectPointerMove(p); break;
      case Action::Up: engine::Input::InjectPointerUp(p); break;
      case Action::Tap: engine::Input::InjectTap(p); break;
      case Action::KeyDown: engine::Input::InjectKeyDown(s.key); break;
      case Action::KeyUp: engine::Input::InjectKeyUp(s.key); break;
    }
  }
  if (next_ < steps.size() || !loop) return;
  const float length = loopLength > 0 ? loopLength : steps.back().at + 1;
  if (clock_ < length) return;
  // Subtracting keeps the overshoot, so a repeated script does not slip later with each round.
  clock_ -= length;
  next_ = 0;
}

}  // namespace orbit
