#pragma once
// Builds the main scene's screens: the canvas with UIController and every panel it drives
// (HUD, tap-to-begin prompt, top buttons, game-over panel, pause panel, plane and effect
// selection, revive offer), the play-field root, and the colour effects on the camera.
// Our scene editor in code: layout, art and button bindings are written in MainSceneUi.cpp.
namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace orbit {

class EffectController;
class UIController;

struct MainSceneUiObjects {
  UIController* ui = nullptr;
  EffectController* effects = nullptr;
  engine::Text* scoreText = nullptr;  // the HUD score that ScoreManager counts up
};

class MainSceneUi {
 public:
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr const char* kLevelName = "Level";

  static MainSceneUiObjects Build(engine::Engine& engine, engine::GameObject* camera);
  // The game's BaseEffect and the EffectController with the four colour effects' shaders
  // and materials. Without a GL context the shaders are absent and the picture is copied.
  static EffectController* AddColourEffects(engine::GameObject* camera);
};

}  // namespace orbit
