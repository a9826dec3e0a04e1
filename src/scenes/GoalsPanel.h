#pragma once
// Builds the goals panel under a canvas object: a dimmed backdrop (the root, carrying
// AchieveController and the UIController's AcheScreen) whose first child is the body with
// the title, the crash count line, the six goal rows in "contain" and the close button.
// Each row's first child is its badge, holding the "Checkmark" tick. Built hidden.
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace orbit {

class GoalsPanel {
 public:
  static constexpr const char* kName = "AcheScreen";

  static engine::GameObject* Build(engine::Engine& engine, engine::GameObject* parent);
};

}  // namespace orbit
