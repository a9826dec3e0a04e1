#pragma once
// Builds the start-up scene: the logo and the game's name on the night colour of the
// backgrounds, and the LogoUIController that leads on to the main scene.
namespace engine {
class Engine;
}

namespace orbit {

class LogoUIController;

class LogoScene {
 public:
  static constexpr const char* kName = "Logo";
  static constexpr const char* kLogoImage = "ui/logo.png";

  static LogoUIController* Build(engine::Engine& engine);
};

}  // namespace orbit
