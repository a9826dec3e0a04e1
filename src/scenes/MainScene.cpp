#include "scenes/MainScene.h"

#include <algorithm>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/CrossFadeRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShockWave.h"
#include "engine/core/Screen.h"
#include "engine/services/ads/HouseAdverts.h"
#include "vrellib/Helper.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextGlyphPreparer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Text.h"
#include "level/LevelLoader.h"
#include "scenes/LogoScene.h"
#include "level/LevelPieceController.h"
#include "level/SideWalls.h"
#include "play/ArrowController.h"
#include "play/BgController.h"
#include "play/CameraController.h"
#include "play/CircleController.h"
#include "play/CircleRim.h"
#include "play/GameManager.h"
#include "play/InputManager.h"
#include "play/Layers.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "play/SpawnOnCrash.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"
#include "play/ViewFit.h"
#include "scenes/MainScenePreload.h"
#include "scenes/MainSceneUi.h"
#include "screens/UIController.h"
#include "play/AdsManager.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Draw order, back to front.
const char* const kSortingLayers[] = {"Default", "Background", "Shadows", "Field", "Plane", "Effects", "UI"};

// The world borders ride with the camera just outside the view, 20 units wide so a
// plane leaving the column sideways still meets them.
constexpr float kBorderOffset = MainScene::kBorderOffset;
constexpr Vector2 kBorderSize{20, 1};
// The level's own trigger bodies: thin bars as wide as the borders. A camera move of up to
// (1 + 0.5) / 2 units between two physics steps cannot jump across one unseen.
constexpr Vector2 kPieceBorderSize{20, 0.5f};

// Shadows sit a little right of and below what casts them.
constexpr Vector3 kPlaneShadowOffset{0.08f, -0.08f, 0};
constexpr Vector3 kCircleShadowOffset{0.06f, -0.06f, 0};

// The drained rim's width in the circle's own units: most of the art's rim band.
constexpr float kRimWidth = 0.12f;

// The plane's trail.
constexpr float kTrailInterval = 0.02f;
constexpr float kTrailLifetime = 0.35f;
constexpr float kTrailAlpha = 0.45f;

engine::SpriteRenderer* AddSprite(GameObject* go, const std::string& image, const char* layer, int order) {
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Assets::LoadSprite(image);
  sr->sortingLayer = engine::SortingLayers::ValueOf(layer);
  sr->sortingOrder = order;
  return sr;
}

GameObject* MakeCamera(engine::Engine& e, MainSceneObjects& out) {
  GameObject* cam = e.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(ArrowController::kCameraStart);
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = MainScene::kOrthographicSize;
  // The deadly walls stay in sight on every screen, however narrow.
  camera->minViewWidth = MainScene::kViewWidth;
  auto border = [&](const char* name, float y) {
    GameObject* go = e.CreateGameObject(name, cam);
    go->SetTag(name);
    go->SetLayer(Layers::kWorldBorder);
    go->transform().SetLocalPosition({0, y, -ArrowController::kCameraStart.z});
    go->AddComponent<engine::BoxCollider2D>()->size = kBorderSize;
    return go;
  };
  out.worldTop = border("WorldTopTrigger", kBorderOffset);
  out.worldBottom = border("WorldBottomTrigger", -kBorderOffset);
  return cam;
}

ArrowController* MakePlane(engine::Engine& e) {
  GameObject* plane = e.CreateGameObject("Arrow");
  plane->SetTag("Player");
  plane->SetLayer(Layers::kPlane);
  plane->transform().SetPosition(ArrowController::kStartPosition);
  AddSprite(plane, ArrowController::SkinImage(1), "Plane", 10);
  // The arrow's outline: nose and the two tail tips of the 60x80 px art at 100 px per unit.
  plane->AddComponent<engine::PolygonCollider2D>()->points = {{0, 0.37f}, {0.26f, -0.32f}, {-0.26f, -0.32f}};
  plane->AddComponent<engine::Rigidbody2D>();
  plane->AddComponent<TriggerDetector>()->_layerMask = Layers::kPlaneContacts;
  auto* trail = plane->AddComponent<engine::SpriteTrail>();
  trail->interval = kTrailInterval;
  trail->lifetime = kTrailLifetime;
  trail->startAlpha = kTrailAlpha;
  trail->maxCopies = 24;
  auto* arrow = plane->AddComponent<ArrowController>();

  GameObject* shadow = e.CreateGameObject(ArrowController::kShadowName, plane);
  shadow->transform().SetLocalPosition(kPlaneShadowOffset);
  AddSprite(shadow, "hero/ship_shadow.png", "Shadows", 10);

  // The crash burst rides with the plane, so it bursts where the plane dies.
  GameObject* burst = e.CreateGameObject("CrashParticles", plane);
  auto* particles = burst->AddComponent<engine::ParticleSystem>();
  particles->playOnAwake = false;
  particles->maxParticles = 80;
  particles->shape = engine::ParticleSystem::Shape::Circle;
  particles->shapeRadius = 0.2f;
  particles->startLifetime = 0.9f;
  particles->startSpeedMin = 2;
  particles->startSpeedMax = 7;
  particles->startSizeMin = 0.08f;
  particles->startSizeMax = 0.22f;
  particles->startColor = Color::Hex(0xFFB43A);
  particles->colorOverLifetime = engine::ColorGradient::Two(Color::White(), Color(1, 0.35f, 0.1f, 0));
  particles->sizeOverLifetimeEnd = 0.3f;
  particles->sortingLayer = engine::SortingLayers::ValueOf("Effects");
  burst->AddComponent<SpawnOnCrash>()->arrow = arrow->Self<ArrowController>();
  return arrow;
}

// Idle holds the circle as drawn; FadeOut thins it away and then takes it out of play.
engine::Animator* AddFade(GameObject* circle) {
  auto* animator = circle->AddComponent<engine::Animator>();
  engine::AnimationClip idle{.name = "Idle", .length = 0.1f};
  idle.AddAlpha("", {{0, 1.f}}).AddAlpha("Shadow", {{0, 1.f}});
  engine::AnimationClip fade{.name = CircleController::kFadeOutTrigger, .length = MainScene::kFadeSeconds};
  fade.AddAlpha("", {{0, 1.f}, {MainScene::kFadeSeconds, 0.f}})
      .AddAlpha("Shadow", {{0, 1.f}, {MainScene::kFadeSeconds, 0.f}})
      .CallAtEnd("Recycle");
  animator->AddState("Idle", idle);
  animator->AddState(CircleController::kFadeOutTrigger, fade);
  animator->AddAnyStateTransition(CircleController::kFadeOutTrigger, CircleController::kFadeOutTrigger);
  return animator;
}

// The fade's time left, drawn over the rim band of the circle's art, above the art.
void AddRim(engine::Engine& e, GameObject* circle, float scale) {
  GameObject* rim = e.CreateGameObject(CircleRim::kRimName, circle);
  auto* line = rim->AddComponent<engine::LineRenderer>();
  line->sortingLayer = engine::SortingLayers::ValueOf("Field");
  line->sortingOrder = 1;
  line->startWidth = line->endWidth = kRimWidth * scale;
  circle->AddComponent<CircleRim>();
}

// A circle: its catching collider is its art's full radius.
CircleController* FillCircle(engine::Engine& e, GameObject* go, int kind, float scale) {
  go->SetTag("Circle");
  go->SetLayer(Layers::kCircle);
  go->transform().SetLocalScale({scale, scale, 1});
  AddSprite(go, "sprites/circle" + std::to_string(kind) + ".png", "Field", 0);
  go->AddComponent<engine::CircleCollider2D>()->radius = 1;
  GameObject* shadow = e.CreateGameObject("Shadow", go);
  shadow->transform().SetLocalPosition({kCircleShadowOffset.x / scale, kCircleShadowOffset.y / scale, 0});
  AddSprite(shadow, "sprites/circle_shadow.png", "Shadows", 0);
  AddFade(go);
  AddRim(e, go, scale);
  return go->AddComponent<CircleController>();
}

// Deadly side walls under `parent`, spanning local Y bottom .. top until a piece refits them.
SideWalls* AddSideWalls(engine::Engine& e, GameObject* parent, float bottom, float top) {
  GameObject* root = e.CreateGameObject("Walls", parent);
  auto* walls = root->AddComponent<SideWalls>();
  walls->tileHeight = MainScene::kWallTileHeight;
  for (float side : {-1.f, 1.f}) {
    GameObject* wall = e.CreateGameObject(side < 0 ? "WallLeft" : "WallRight", root);
    wall->SetTag("Obstacles");
    wall->SetLayer(Layers::kObstacle);
    wall->transform().SetLocalPosition({side * MainScene::kWallX, 0, 0});
    auto* box = wall->AddComponent<engine::BoxCollider2D>();
    box->size = {MainScene::kWallDeadlyWidth, 1};
    auto& tiles = side < 0 ? walls->leftTiles : walls->rightTiles;
    for (int i = 0; i < MainScene::kWallTiles; ++i) {
      GameObject* tile = e.CreateGameObject("WallTile", root);
      tile->transform().SetLocalPosition({side * MainScene::kWallX, 0, 0});
      tiles.push_back(AddSprite(tile, "sprites/wall.png", "Field", 8)->Self<engine::SpriteRenderer>());
    }
    (side < 0 ? walls->left : walls->right) = box->Self<engine::BoxCollider2D>();
  }
  walls->Fit(bottom, top);
  return walls;
}

// A trigger of the level streaming: a thin bar listening to the layers of `mask`.
TriggerDetector* AddPieceBorder(engine::Engine& e, const char* name, GameObject* parent, uint32_t mask) {
  GameObject* go = e.CreateGameObject(name, parent);
  go->SetLayer(Layers::kLevelPieceBorder);
  go->AddComponent<engine::BoxCollider2D>()->size = kPieceBorderSize;
  auto* detector = go->AddComponent<TriggerDetector>();
  detector->_layerMask = mask;
  return detector;
}

// Only the pairs somebody listens to: the plane with circles, obstacles and the borders;
// the world's top and bottom and the killer with the level's bars.
void SetFieldLayerCollisions(engine::Engine& e) {
  engine::TriggerWorld& world = e.GetSystem<engine::PhysicsSystem>().world();
  for (int layer : {Layers::kCircle, Layers::kObstacle, Layers::kWorldBorder, Layers::kLevelPieceKiller,
                    Layers::kPlane}) {
    world.SetLayerCollision(Layers::kLevelPieceKiller, layer, false);
    world.SetLayerCollision(Layers::kLevelPieceBorder, layer, layer == Layers::kWorldBorder);
  }
  world.SetLayerCollision(Layers::kLevelPieceBorder, Layers::kLevelPieceKiller, true);
  world.SetLayerCollision(Layers::kLevelPieceBorder, Layers::kLevelPieceBorder, false);
  world.SetLayerCollision(Layers::kWorldBorder, Layers::kCircle, false);
  world.SetLayerCollision(Layers::kWorldBorder, Layers::kObstacle, false);
  world.SetLayerCollision(Layers::kWorldBorder, Layers::kWorldBorder, false);
}

engine::SpriteRenderer* MakeBackground(engine::Engine& e, const char* name, int order) {
  GameObject* go = e.CreateGameObject(name);
  go->transform().SetLocalScale({MainScene::kBackgroundScale, MainScene::kBackgroundScale, 1});
  return AddSprite(go, "bg/bg_1.png", "Background", order);
}

}  // namespace

LevelPieceController* MainScene::MakeLevelPieceTemplate(engine::Engine& e) {
  GameObject* root = e.CreateTemplate("LevelPiece");
  auto* piece = root->AddComponent<LevelPieceController>();
  piece->topBorder = AddPieceBorder(e, "BorderTop", root, Layers::Bit(Layers::kLevelPieceKiller))->Self<TriggerDetector>();
  piece->bottomBorder = e.CreateGameObject("BorderBottom", root)->Self();
  piece->sideWalls = AddSideWalls(e, root, -LevelLoader::kPieceSpacing, 0)->Self<SideWalls>();
  return piece;
}

CircleController* MainScene::MakeCircleTemplate(engine::Engine& e, int kind) {
  if (kind < 1 || kind > 4) kind = 1;
  GameObject* go = e.CreateTemplate("Circle" + std::to_string(kind));
  return FillCircle(e, go, kind, kCircleScale[kind - 1]);
}

SpikeController* MainScene::MakeSpikeTemplate(engine::Engine& e) {
  GameObject* root = e.CreateTemplate("Spike");
  root->SetTag("Spike");
  auto* spike = root->AddComponent<SpikeController>();
  spike->rotationTime = kSpikeRotationTime;
  spike->isClockWise = false;

  GameObject* sprite = e.CreateGameObject("SpikeSprite", root);
  sprite->SetTag("Obstacles");
  sprite->SetLayer(Layers::kObstacle);
  AddSprite(sprite, "sprites/spike.png", "Field", 5);
  sprite->AddComponent<engine::CircleCollider2D>()->radius = kSpikeDeadlyRadius;

  GameObject* shadow = e.CreateGameObject("SpikeShadow", root);
  AddSprite(shadow, "sprites/spike_shadow.png", "Shadows", 5);

  spike->spikeSprite = sprite->Self();
  spike->spikeShadowSprite = shadow->Self();
  spike->FixShadowPosition();
  return spike;
}

CircleController* MainScene::PlaceCircle(engine::Engine& e, const CircleController* tmpl, float x, float y) {
  if (!tmpl) return nullptr;
  GameObject* copy = e.Instantiate(tmpl->gameObject(), Vector3{x, y, 0}, Vector3{});
  return copy ? copy->GetComponent<CircleController>() : nullptr;
}

void MainScene::DefineSortingLayers() {
  engine::SortingLayers::Define({std::begin(kSortingLayers), std::end(kSortingLayers)});
}

MainSceneObjects MainScene::Populate(engine::Engine& e) {
  DefineSortingLayers();
  MainSceneObjects out;
  out.camera = MakeCamera(e, out);

  // The plane is made before GameManager so its reset hears the first game's start.
  out.arrow = MakePlane(e);

  // The start circle touches the plane at its start: the plane rides 0.04 inside the rim.
  GameObject* start = e.CreateGameObject(CircleController::kStartCircleName);
  start->transform().SetPosition({0, ArrowController::kStartPosition.y + kStartCircleScale -
                                            ArrowController::circleBorderWidth, 0});
  out.startCircle = FillCircle(e, start, 1, kStartCircleScale);

  for (int kind = 1; kind <= 4; ++kind) out.circleTemplates[kind - 1] = MakeCircleTemplate(e, kind);
  out.spikeTemplate = MakeSpikeTemplate(e);

  GameObject* managers = e.CreateGameObject("GameManager");
  out.gameManager = managers->AddComponent<GameManager>();
  managers->AddComponent<InputManager>();
  out.scoreManager = managers->AddComponent<ScoreManager>();
  out.adCounter = managers->AddComponent<AdsManager>();
  out.adCounter->adType = AdsManager::AdType::FULL_ADS;
  out.adCounter->showAdAfterPlays = kShowAdAfterPlays;
  MainSceneUiObjects ui = MainSceneUi::Build(e, out.camera);
  out.scoreText = ui.scoreText;
  if (ui.ui) out.levelRoot = ui.ui->level.Get();
  out.scoreManager->scoreText = out.scoreText->Self<engine::Text>();

  GameObject* sound = e.CreateGameObject("SoundManager");
  sound->AddComponent<engine::AudioSource>();
  out.soundManager = sound->AddComponent<SoundManager>();
  out.soundManager->hitSound = engine::AudioSource::LoadClip("sounds/hit.wav");
  out.soundManager->crushSound = engine::AudioSource::LoadClip("sounds/crash.wav");
  out.soundManager->clickSound = engine::AudioSource::LoadClip("sounds/click.wav");
  out.soundManager->tickSound = engine::AudioSource::LoadClip("sounds/tick.wav");
  out.soundManager->unlockSound = engine::AudioSource::LoadClip("sounds/unlock.wav");
  out.soundManager->bestScoreSound = engine::AudioSource::LoadClip("sounds/best.wav");
  return out;
}

void MainScene::AddField(engine::Engine& e, MainSceneObjects& out) {
  SetFieldLayerCollisions(e);
  // The world's borders become bodies, so they meet the level's static bars as they ride up.
  for (GameObject* border : {out.worldTop, out.worldBottom})
    if (border && !border->GetComponent<engine::Rigidbody2D>()) border->AddComponent<engine::Rigidbody2D>();
  GameObject* killer = e.CreateGameObject(LevelPieceController::kKillerTag, out.camera);
  killer->SetTag(LevelPieceController::kKillerTag);
  killer->SetLayer(Layers::kLevelPieceKiller);
  killer->transform().SetLocalPosition({0, -kKillerOffset, -ArrowController::kCameraStart.z});
  killer->AddComponent<engine::BoxCollider2D>()->size = kBorderSize;
  killer->AddComponent<engine::Rigidbody2D>();
  out.pieceKiller = killer;

  GameObject* start = e.CreateGameObject("StartWalls");
  AddSideWalls(e, start, kStartWallsBottom, kStartWallsTop);
  GameObject* floor = e.CreateGameObject("StartFloor", start);
  floor->SetTag("Obstacles");
  floor->SetLayer(Layers::kObstacle);
  floor->transform().SetPosition({0, kStartWallsBottom + kWallArtWidth * 0.5f, 0});
  floor->AddComponent<engine::BoxCollider2D>()->size = {2 * kWallX, kWallDeadlyWidth};
  for (float x : {-3.f, 0.f, 3.f}) {
    GameObject* tile = e.CreateGameObject("FloorTile", floor);
    tile->transform().SetLocalPosition({x, 0, 0});
    tile->transform().SetLocalEulerAngles({0, 0, 90});
    AddSprite(tile, "sprites/wall.png", "Field", 8);
  }

  out.levelPieceTemplate = MakeLevelPieceTemplate(e);
  // The play field's root, which the screens hide behind the game-over screen.
  GameObject* levelRoot = out.levelRoot ? out.levelRoot : e.CreateGameObject(MainSceneUi::kLevelName);
  out.levelRoot = levelRoot;
  auto* level = levelRoot->AddComponent<LevelLoader>();
  level->topPieceBottom = AddPieceBorder(e, "TopPieceBottom", levelRoot, Layers::Bit(Layers::kWorldBorder))->Self<TriggerDetector>();
  level->bottomPieceTop = AddPieceBorder(e, "BottomPieceTop", levelRoot, Layers::Bit(Layers::kWorldBorder))->Self<TriggerDetector>();
  level->levelPieceTemplate = out.levelPieceTemplate->Self<LevelPieceController>();
  engine::Ref<CircleController>* circleSlots[4] = {&level->circle1Template, &level->circle2Template,
                                                    &level->circle3Template, &level->circle4Template};
  for (int i = 0; i < 4; ++i)
    if (out.circleTemplates[i]) *circleSlots[i] = out.circleTemplates[i]->Self<CircleController>();
  if (out.spikeTemplate) level->spikeTemplate = out.spikeTemplate->Self<SpikeController>();
  out.level = level;

  engine::SpriteRenderer* back = MakeBackground(e, "BgBack", 0);
  engine::SpriteRenderer* front = MakeBackground(e, "BgFront", 1);
  GameObject* bgRoot = e.CreateGameObject("Backgrounds");
  out.backgrounds = bgRoot->AddComponent<BgController>();
  out.backgrounds->bg_back = back->Self<engine::SpriteRenderer>();
  out.backgrounds->bg_front = front->Self<engine::SpriteRenderer>();
  // The front fades in over the back nearly all the time: both in one quad, one screen.
  auto* fade = bgRoot->AddComponent<engine::CrossFadeRenderer>();
  fade->under = back->Self<engine::SpriteRenderer>();
  fade->over = front->Self<engine::SpriteRenderer>();
  fade->sortingLayer = back->sortingLayer;
  fade->sortingOrder = back->sortingOrder;

  auto* cam = out.camera->AddComponent<CameraController>();
  cam->cameraMovingSpeed = kCameraMovingSpeed;
  cam->offset = kCameraOffset;
  if (out.arrow) {
    cam->arrow = out.arrow->Self<ArrowController>();
    out.arrow->fieldHalfWidth = kWallX;
  }
  cam->bg_back = out.backgrounds->bg_back;
  cam->bg_front = out.backgrounds->bg_front;
  out.cameraController = cam;

  auto* fit = out.camera->AddComponent<ViewFit>();
  fit->worldTop = out.worldTop->Self();
  fit->worldBottom = out.worldBottom->Self();
  fit->pieceKiller = killer->Self();
  fit->bg_back = out.backgrounds->bg_back;
  fit->bg_front = out.backgrounds->bg_front;
  fit->borderGap = kBorderOffset - kOrthographicSize;
  fit->killerGap = kKillerOffset - kOrthographicSize;
  fit->backgroundScale = kBackgroundScale;
  fit->baseViewSize = {kViewWidth, 2 * kOrthographicSize};
}

MainSceneObjects MainScene::BuildGame(engine::Engine& e) {
  MainSceneObjects out = Populate(e);
  AddField(e, out);
  // Every panel's words and the digits of scores and counts, rasterised on the load frame.
  if (out.camera) {
    auto* glyphs = out.camera->AddComponent<engine::TextGlyphPreparer>();
    for (UIController* ui : e.FindObjectsOfType<UIController>(true)) ui->PrepareComposedLines(*glyphs);
  }
  return out;
}

void MainScene::PrepareDrawing() {
  engine::Engine* e = engine::Engine::Current();
  engine::RenderSystem* render = e ? e->FindSystem<engine::RenderSystem>() : nullptr;
  if (!render || !render->HasContext()) return;
  // Every effect shader: the shock wave and circle wipe of a crash, the colour effects.
  const std::vector<std::string> shaders = MainScenePreload::Shaders();
  // Soft art kept at the size this screen shows it (at most the file's): a background's
  // texels per unit over the screen's pixels per unit, a card fitted to the screen.
  float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  float screenPixelsPerUnit = std::max(h / (2 * kOrthographicSize), w / kViewWidth);
  float backgroundScale = std::min(1.f, screenPixelsPerUnit * kBackgroundScale / kBackgroundPixelsPerUnit);
  float cardScale = std::min(1.f, std::max(w / kReferenceWidth, h / kReferenceHeight));
  std::vector<engine::RenderSystem::TextureToPrepare> textures;
  for (int k = 1; k <= BgController::kImageCount; ++k)
    textures.push_back({engine::Assets::PathOf(vrel::Helper::FormatKey(BgController::kImageKey, k)), backgroundScale});
  // Of the adverts' posters only the next to show: each closing card lets go of its own and
  // has the one after decoded off the frame.
  engine::HouseAdverts* adverts = engine::HouseAdverts::Current();
  if (adverts)
    for (const std::string& card : adverts->config().cards)
      textures.push_back({engine::Assets::PathOf(card), cardScale, card == adverts->NextCardImage()});
  // Every other image the scene draws, at the file's size.
  for (const std::string& image : MainScenePreload::Textures()) {
    std::string path = engine::Assets::PathOf(image);
    auto same = [&](const engine::RenderSystem::TextureToPrepare& t) { return t.path == path; };
    if (std::none_of(textures.begin(), textures.end(), same)) textures.push_back({path, 1.f});
  }
  render->Prepare(shaders, textures, MainScenePreload::MaskShaders());
  if (adverts) adverts->PrepareDrawing(engine::Screen::width(), engine::Screen::height());
}

void MainScene::Build(engine::Engine& e) {
  // The start-up scene's logo is not drawn again: it goes with the last of that scene.
  engine::Assets::ReleaseImage(LogoScene::kLogoImage);
  PrepareDrawing();  // first: the scene's sprites then find their textures at the size kept
  BuildGame(e);
}

}  // namespace orbit
