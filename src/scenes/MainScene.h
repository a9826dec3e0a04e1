#pragma once
// Builds the main scene "Scene": camera and world borders, the plane, the start
// circle, the circle and spike templates and the managers, and on top of that the
// endless field: the level streaming with its piece template, the camera's follow and
// the backgrounds. Our scene editor in code: every tuning value of these objects is
// written in MainScene.cpp.
#include "play/ArrowController.h"

namespace engine {
class Engine;
class GameObject;
class Text;
}

namespace orbit {

class AdsManager;
class BgController;
class CameraController;
class CircleController;
class LevelLoader;
class LevelPieceController;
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
  AdsManager* adCounter = nullptr;  // the game's advert counter
  engine::Text* scoreText = nullptr;
  engine::GameObject* levelRoot = nullptr;  // the play field's root, shown and hidden by the screens
  // The endless field (AddField).
  engine::GameObject* pieceKiller = nullptr;
  LevelLoader* level = nullptr;
  LevelPieceController* levelPieceTemplate = nullptr;
  CameraController* cameraController = nullptr;
  BgController* backgrounds = nullptr;
};

class MainScene {
 public:
  static constexpr const char* kName = "Scene";

  // The whole scene as the game runs it: Populate, then AddField.
  static void Build(engine::Engine& engine);
  // Compiles every effect shader and loads every image the game draws in play (the four
  // backgrounds, the house advert cards), so the first game never waits on one. Does nothing
  // without a GL context; a start-up scene may call it before the main scene loads.
  static void PrepareDrawing();
  static MainSceneObjects BuildGame(engine::Engine& engine);
  // The play core alone: camera, borders, plane, start circle, templates, managers. Tests of
  // the plane and circles place their own field on it.
  static MainSceneObjects Populate(engine::Engine& engine);
  // The level streaming, the piece killer, the camera's follow, the backgrounds and the
  // walls round the start, on a populated scene.
  static void AddField(engine::Engine& engine, MainSceneObjects& objects);

  // The draw order of the scene's sorting layers; Populate defines it, tools that only make
  // templates call it themselves.
  static void DefineSortingLayers();
  // Templates; kind is 1 to 4.
  static CircleController* MakeCircleTemplate(engine::Engine& engine, int kind);
  static SpikeController* MakeSpikeTemplate(engine::Engine& engine);
  static LevelPieceController* MakeLevelPieceTemplate(engine::Engine& engine);
  // A live copy of a circle template at a world position, as the level lays them out.
  static CircleController* PlaceCircle(engine::Engine& engine, const CircleController* tmpl, float x, float y);

  // Camera.
  static constexpr float kOrthographicSize = 8;
  // The field's full width, wall art edge to edge: a screen narrower than 9:16 shows this
  // width and more height.
  static constexpr float kViewWidth = 9;
  // Circle radii at 200 px per sprite (radius 1 at scale 1), by kind.
  static constexpr float kCircleScale[4] = {1.0f, 0.85f, 1.2f, 0.7f};
  static constexpr float kStartCircleScale = 1.25f;
  // Seconds the fade of a landed circle lasts; when it ends the circle goes. Two full turns
  // of the slowest plane and a moment more, so every plane passes each point of its orbit
  // twice before the circle goes.
  static constexpr float kFadeSeconds = 2 * ArrowController::SlowestTurn() + 0.5f;
  // A spike kills inside this radius of its art (teeth reach 0.985, valleys 0.6).
  static constexpr float kSpikeDeadlyRadius = 0.8f;
  static constexpr float kSpikeRotationTime = 3.0f;
  // The streaming's bodies ride with the camera: the world's top and bottom just outside the
  // view, the piece killer further down, so a piece is gone well out of sight.
  static constexpr float kBorderOffset = kOrthographicSize + 0.5f;
  static constexpr float kKillerOffset = kOrthographicSize + 2.5f;
  // The camera keeps the ridden circle this far below its centre: the start circle sits
  // where a new game's camera is, and a player sees about 13.8 units of field above.
  static constexpr float kCameraOffset = 5.79f;
  static constexpr float kCameraMovingSpeed = 3;
  // Side walls: centre X, art and (narrower, so a graze is forgiven) deadly width.
  static constexpr float kWallX = 4.3f;
  static constexpr float kWallArtWidth = 0.4f;
  static constexpr float kWallDeadlyWidth = 0.3f;
  static constexpr float kWallTileHeight = 4;
  static constexpr int kWallTiles = 6;  // per side: pieces up to 24 units with their gap
  // The pit round the start circle: walls up to the first piece and a floor just below the
  // view, so a flight from the start always ends.
  static constexpr float kStartWallsBottom = -9;
  static constexpr float kStartWallsTop = -2;
  // Backgrounds: 7.2 x 12.8 units at scale 1, drawn large enough to fill the view while it shakes.
  static constexpr float kBackgroundScale = 1.3f;
  static constexpr float kBackgroundPixelsPerUnit = 100;  // as the images are loaded
  // The size the advert cards and backgrounds are drawn for.
  static constexpr float kReferenceWidth = 720;
  static constexpr float kReferenceHeight = 1280;
  // An interstitial after every third finished game (the first after the fourth).
  static constexpr int kShowAdAfterPlays = 3;
  // Canvas units of the 720x1280 reference.
  static constexpr int kHudScoreSize = 96;
};

}  // namespace orbit
