#pragma once
// The scripted flight of the main scene's tests: wait for the start circle to catch the
// plane, tap when the plane reaches the circle's left side (where the clockwise tangent
// points straight up) and fly onto a second circle placed above.
#include <cmath>
#include <functional>

#include "engine/app/Harness.h"
#include "engine/core/Screen.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "scenes/MainScene.h"

namespace scenetest {

struct ScriptedFlight {
  // The second circle: kind 1 (radius 1), centred a little right of the launch line so the
  // plane meets its lower left and turns clockwise.
  static constexpr float kSecondX = -0.6f;
  static constexpr float kSecondY = 0.0f;

  engine::Harness& h;
  orbit::MainSceneObjects& scene;
  float dt = 1.f / 60.f;
  orbit::CircleController* second = nullptr;
  int launchFrame = -1;
  int frames = 0;

  void Frame() {
    h.Step(dt);
    ++frames;
  }
  bool Until(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }
  bool Land() { return Until([this] { return scene.arrow->circle.Get() == scene.startCircle; }, 10); }
  void PlaceSecond() {
    second = orbit::MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], kSecondX, kSecondY);
  }
  // Taps once the orbit angle has come round to the left side; the press lands next frame.
  bool TapAtLeftSide() {
    orbit::ArrowController* a = scene.arrow;
    if (!Until([a] { return a->currentRotationX && *a->currentRotationX <= 3.1415927f + 0.05f; }, 200)) return false;
    h.Tap({static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
    Frame();
    launchFrame = frames;
    return a->ArrowState() == orbit::ArrowController::State::JUMPING;
  }
  bool FlyToSecond() {
    return Until([this] { return scene.arrow->circle.Get() == second; }, 120);
  }
};

}  // namespace scenetest
