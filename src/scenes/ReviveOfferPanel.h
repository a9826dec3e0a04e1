#pragma once
// Builds the revive offer panel under a canvas object: a dimmed backdrop (the root, the
// UIController's AdsScreen) holding "contain" with the watch button "btn", the close
// button "btn_close" and the count-down number "Time" inside its ring. Built hidden.
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace orbit {

class ReviveOfferPanel {
 public:
  static constexpr const char* kName = "AdsScreen";
  // Canvas units of the 720x1280 reference.
  static constexpr float kPanelWidth = 600;
  static constexpr float kPanelHeight = 720;

  static engine::GameObject* Build(engine::Engine& engine, engine::GameObject* parent);
};

}  // namespace orbit
