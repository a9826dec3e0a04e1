#pragma once
// Builds the main scene "Scene": camera and world borders, the plane, the start
// circle, the circle and spike templates and the managers. Our scene editor in code:
// every tuning value of these objects is written in MainScene.cpp.
namespace engine {
class Engine;
class GameObject;
class Text;
}

namespace orbit {

class ArrowController;
class CircleController;
class GameManager;
class ScoreManager;
class SoundManager;
class SpikeController;

// What the builder made, for the parts that wire themselves to it (and tests).
struct MainSceneObjects {
  engine::GameObject* camera = nullptr;
  engine::GameObject* worldTop = nullptr;
  engine::GameObject* worldBottom = nullptr;
  ArrowController* arrow = nullptr;
  CircleController* startCircle = nullptr;
  CircleController* circleTemplates[4] = {};  // circle kinds 1 to 4
  SpikeController* spikeTemplate = nullptr;
  GameManager* gameManager = nullptr;
  ScoreManager* scoreManager = nullptr;
  SoundManager* soundManager = nullptr;
  engine::Text* scoreText = nullptr;
};

class MainScene {
 public:
  static constexpr const char* kName = "Scene";

  static void Build(engine::Engine& engine);
  static MainSceneObjects Populate(engine::Engine& engine);

  // Templates; kind is 1 to 4.
  static CircleController* MakeCircleTemplate(engine::Engine& engine, int kind);
  static SpikeController* MakeSpikeTemplate(engine::Engine& engine);
  // A live copy of a circle template at a world position, as the level lays them out.
  static CircleController* PlaceCircle(engine::Engine& engine, const CircleController* tmpl, float x, float y);

  // Camera.
  static constexpr float kOrthographicSize = 8;
  // Circle radii at 200 px per sprite (radius 1 at scale 1), by kind.
  static constexpr float kCircleScale[4] = {1.0f, 0.85f, 1.2f, 0.7f};
  static constexpr float kStartCircleScale = 1.25f;
  // Seconds the fade of a landed circle lasts; when it ends the circle goes.
  static constexpr float kFadeSeconds = 3.0f;
  // A spike kills inside this radius of its art (teeth reach 0.985, valleys 0.6).
  static constexpr float kSpikeDeadlyRadius = 0.8f;
  static constexpr float kSpikeRotationTime = 3.0f;
  // Canvas units of the 720x1280 reference.
  static constexpr int kHudScoreSize = 96;
};

}  // namespace orbit
