#include "scenes/MainScene.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteTrail.h"
#include "engine/ui/Text.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "play/InputManager.h"
#include "play/Layers.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "play/SpawnOnCrash.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"
#include "scenes/MainSceneUi.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Draw order, back to front.
const char* const kSortingLayers[] = {"Default", "Background", "Shadows", "Field", "Plane", "Effects"};

// The world borders ride with the camera just outside the view, 20 units wide so a
// plane leaving the column sideways still meets them.
constexpr float kBorderOffset = MainScene::kOrthographicSize + 0.5f;
constexpr Vector2 kBorderSize{20, 1};

// Shadows sit a little right of and below what casts them.
constexpr Vector3 kPlaneShadowOffset{0.08f, -0.08f, 0};
constexpr Vector3 kCircleShadowOffset{0.06f, -0.06f, 0};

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
  cam->AddComponent<engine::Camera>()->orthographicSize = MainScene::kOrthographicSize;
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
  return go->AddComponent<CircleController>();
}

}  // namespace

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

MainSceneObjects MainScene::Populate(engine::Engine& e) {
  engine::SortingLayers::Define({std::begin(kSortingLayers), std::end(kSortingLayers)});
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
  out.scoreText = MainSceneUi::Build(e, out.camera).scoreText;
  out.scoreManager->scoreText = out.scoreText->Self<engine::Text>();

  GameObject* sound = e.CreateGameObject("SoundManager");
  sound->AddComponent<engine::AudioSource>();
  out.soundManager = sound->AddComponent<SoundManager>();
  out.soundManager->hitSound = engine::AudioSource::LoadClip("sounds/hit.wav");
  out.soundManager->crushSound = engine::AudioSource::LoadClip("sounds/crash.wav");
  return out;
}

void MainScene::Build(engine::Engine& e) { Populate(e); }

}  // namespace orbit
