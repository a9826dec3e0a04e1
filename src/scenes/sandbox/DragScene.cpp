// A sprite dragged by the finger, a knob dragged inside its panel, the held-touch halves
// counted, and a ball rolled by the tilt (the arrow keys or a controller's stick on a
// desktop).
#include <SDL_keycode.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/InputManager.h"
#include "vrellib/SpriteDrag.h"
#include "vrellib/UIDrag.h"

namespace orbit {
namespace {

// Rolls on the tilt samples, which come about five times a second.
class TiltBall : public engine::Component {
  ENGINE_COMPONENT(TiltBall)
 public:
  // Carried from frame to frame: Sample adds to it, Update moves the ball by it, damps it and
  // clears it at the edges.
  engine::Vector2 velocity{};
  engine::Ref<engine::Text> readout;

  // Treats a sample as a push, not as a speed: x and y add to the velocity, so a steady tilt keeps
  // speeding the ball up. A sample of x = 1 adds 1.5, which is about 0.025 units per Update. The z
  // value is only shown.
  void Sample(engine::Vector3 a) {
    velocity += engine::Vector2{a.x, a.y} * 1.5f;
    char line[96];
    auto shown = [](float v) { return v == 0 ? 0.f : v; };  // no "-0.00"
    std::snprintf(line, sizeof line, "tilt %.2f, %.2f, %.2f (arrow keys)", shown(a.x), shown(a.y), shown(a.z));
    if (engine::Text* t = readout.Get()) t->text = line;
  }
  // Each call moves the ball by a fixed 0.0166 of its velocity, whatever the frame took, and keeps
  // it within x -4..4 and y -2..5.
  void Update() override {
    engine::Vector3 p = transform().position();
    p.x = std::clamp(p.x + velocity.x * 0.0166f, -4.f, 4.f);
    p.y = std::clamp(p.y + velocity.y * 0.0166f, -2.f, 5.f);
    // The clamp returns the bound itself, so the exact comparison holds. From x = 3.99 at speed
    // 1.5 the ball would reach 4.015, is set to 4 and loses its x speed; without this the stored
    // speed would hold it at the edge after the tilt turns.
    if (p.x == -4.f || p.x == 4.f) velocity.x = 0;
    if (p.y == -2.f || p.y == 5.f) velocity.y = 0;
    // Damping per call: after 100 calls without a sample about 37% of the speed is left.
    velocity = velocity * 0.99f;
    transform().SetPosition(p);
  }
};

// Holds the two counts for the input handlers in BuildDragScene. Changing a count does not touch
// the text, so each change is followed by Show.
class HalfCounter : public engine::Component {
  ENGINE_COMPONENT(HalfCounter)
 public:
  engine::Ref<engine::Text> label;
  int left = 0, right = 0;
  void Show() {
    if (engine::Text* t = label.Get())
      t->text = "held frames: left " + std::to_string(left) + ", right " + std::to_string(right);
  }
};

}  // namespace

void BuildDragScene(engine::Engine& e, bool autoplay) {
  engine::Camera* camera = SandboxKit::AddCamera(e);
  SandboxKit::AddSprite(e, "bg", "bg/bg_4.png", {0, 0, 0}, 2.5f, {0.7f, 0.7f, 0.7f, 1}, -10);

  engine::SpriteRenderer* ship =
      SandboxKit::AddSprite(e, "ship", "hero/ship_2.png", {-2, 3, 0}, 1.4f, engine::Color::White(), 5);
  ship->gameObject()->AddComponent<engine::BoxCollider2D>()->size = {1.2f, 1.2f};
  ship->gameObject()->AddComponent<vrel::SpriteDrag>()->rayCastCamera = camera->Self<engine::Camera>();

  engine::SpriteRenderer* ball =
      SandboxKit::AddSprite(e, "ball", "ui/disc.png", {2, 0, 0}, 0.6f, engine::Color::Hex(0xffc857), 4);
  // The readout is connected further down, once the canvas and its label exist.
  auto* roll = ball->gameObject()->AddComponent<TiltBall>();

  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Touch, tilt and drag", "drag the ship and the knob; tilt rolls the ball");
  engine::Text* tiltLabel = SandboxKit::AddLabel(e, canvas, "tilt", "tilt: none yet", {0, -170}, {700, 44}, 24);
  engine::Text* halves = SandboxKit::AddLabel(e, canvas, "halves", "", {0, -210}, {700, 44}, 24);
  roll->readout = tiltLabel->Self<engine::Text>();

  engine::UiImage* panel =
      SandboxKit::AddImage(e, canvas, "panel", "ui/panel.png", {0, -1030}, {600, 300}, engine::Color::Hex(0x2b3a4c));
  // The panel and its caption are no raycast targets, so neither takes a press meant for the knob.
  panel->raycastTarget = false;
  // The knob is a child of the panel because keepInParent limits it to its parent.
  engine::GameObject* knobObject = e.CreateGameObject("knob", panel->gameObject());
  auto* knobRect = knobObject->AddComponent<engine::RectTransform>();
  knobRect->sizeDelta = {110, 110};
  auto* knob = knobObject->AddComponent<engine::UiImage>();
  knob->sprite = engine::Assets::LoadSprite("ui/disc.png");
  knob->color = engine::Color::Hex(0x2bb3c0);
  knobObject->AddComponent<vrel::UIDrag>()->keepInParent = true;
  SandboxKit::AddLabel(e, panel->gameObject(), "panel_label", "the knob stays in here", {0, -20}, {560, 40}, 22)
      ->raycastTarget = false;

  engine::GameObject* inputObject = e.CreateGameObject("InputManager");
  auto* input = inputObject->AddComponent<vrel::InputManager>();
  input->is_accelerate = true;
  auto* counter = inputObject->AddComponent<HalfCounter>();
  counter->label = halves->Self<engine::Text>();
  // The label was made empty; this first call, after the label is set, shows both counts as 0
  // before any touch.
  counter->Show();
  // The handlers hold Refs and check them on each call, so an event that comes after the component
  // is gone does nothing.
  engine::Ref<HalfCounter> counted = counter->Self<HalfCounter>();
  input->on_left_event.Add([counted] {
    if (HalfCounter* c = counted.Get()) ++c->left, c->Show();
  });
  input->on_right_event.Add([counted] {
    if (HalfCounter* c = counted.Get()) ++c->right, c->Show();
  });
  engine::Ref<TiltBall> rolled = roll->Self<TiltBall>();
  input->on_accelerate_event.Add([rolled](engine::Vector3 a) {
    if (TiltBall* b = rolled.Get()) b->Sample(a);
  });

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  using A = ScriptedInput::Action;
  // The ship from (-2, 3) to the right; the knob past the panel's corner; then the tilt.
  hand->AddDrag(0.3f, {0.5f - 2.f / 9, 0.5f + 3.f / 16}, {0.78f, 0.62f}, 1.2f);
  // The knob starts 1030 units below the top of the 1280-unit canvas, which is about 0.195 of the
  // height from the bottom. The ship's drag ends at 0.3 + 1.2 = 1.5 s, so the finger is up again
  // before this press at 1.8 s.
  hand->AddDrag(1.8f, {0.5f, 1 - 1030.f / 1280}, {0.98f, 0.02f}, 1.0f);
  // Each key is held for 1.2 s, time for about six tilt samples.
  hand->steps.push_back({1.0f, A::KeyDown, {}, SDLK_LEFT});
  hand->steps.push_back({2.2f, A::KeyUp, {}, SDLK_LEFT});
  hand->steps.push_back({2.2f, A::KeyDown, {}, SDLK_UP});
  hand->steps.push_back({3.4f, A::KeyUp, {}, SDLK_UP});
  // The steps were added drag by drag and then key by key, so their times are out of order: the
  // key press at 1.0 s falls inside the first drag. The sort puts them in time order, and being
  // stable it keeps the release of the left key ahead of the press of the up key, both at 2.2 s.
  std::stable_sort(hand->steps.begin(), hand->steps.end(),
                   [](const ScriptedInput::Step& a, const ScriptedInput::Step& b) { return a.at < b.at; });
}

}  // namespace orbit
