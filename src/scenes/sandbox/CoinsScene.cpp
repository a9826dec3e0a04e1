// Coin bursts flying to a wallet. Every press moves every coin's target (the vehicles do
// that themselves) and the wallet goes there too, so the coins follow it.
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/BaseVehicle.h"
#include "vrellib/CoinFlyController.h"
#include "vrellib/TargetController.h"

namespace orbit {
namespace {

// Runs the show from the canvas: starts bursts on a clock, moves the wallet on a press and
// rewrites the status line every frame. It doesn't detect arrivals itself; the wallet's trigger
// listener raises arrived from outside.
class CoinShow : public engine::Component {
  ENGINE_COMPONENT(CoinShow)
 public:
  engine::Ref<engine::GameObject> wallet;
  engine::Ref<engine::Text> status;
  float burstEvery = 4;
  int arrived = 0;

  void Update() override {
    clock_ += engine::Time::deltaTime();
    if (clock_ >= burstEvery) {
      // Starting again from 0 drops any overshoot, so a long frame gives one burst and not several
      // to catch up.
      clock_ = 0;
      // Big and small bursts alternate, beginning with 100: the count is read before it is raised,
      // so 0 gives 100, 1 gives 12 and 2 gives 100 again. With no flyer the count stays as it was.
      if (auto* flyer = vrel::CoinFlyController::Instance()) flyer->FlyCoin(bursts_++ % 2 == 0 ? 100 : 12);
    }
    if (engine::Input::GetMouseButtonDown(0)) MoveWallet();
    Show();
  }

 private:
  void MoveWallet() {
    engine::GameObject* w = wallet.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!w || !camera) return;
    const engine::Vector2 m = engine::Input::mousePosition();
    const engine::Vector3 p = camera->ScreenToWorldPoint({m.x, m.y, 0});
    // Only x and y follow the press; z is set to 0, the plane the wallet was placed in. Without a
    // wallet or a main camera the press is ignored.
    w->transform().SetPosition({p.x, p.y, 0});
  }
  void Show() {
    engine::Text* t = status.Get();
    auto* flyer = vrel::CoinFlyController::Instance();
    if (!t || !flyer) return;
    int flying = 0;
    // Counts the entries that still exist and are active, so the list can be longer than the
    // number flying.
    for (auto& ref : flyer->coin_list) flying += ref.Get() && ref.Get()->activeSelf();
    t->text = "bursts " + std::to_string(bursts_) + "   flying " + std::to_string(flying) + "   arrived " +
              std::to_string(arrived) + "   coin_list " + std::to_string(flyer->coin_list.size());
  }
  // With burstEvery at 4, starting from 3.7 leaves 0.3 to wait before the first burst.
  float clock_ = 3.7f;  // the first burst comes soon after the start
  int bursts_ = 0;
};

}  // namespace

void BuildCoinsScene(engine::Engine& e, bool autoplay) {
  SandboxKit::AddCamera(e);
  SandboxKit::AddSprite(e, "bg", "bg/bg_3.png", {0, 0, 0}, 2.5f, {0.6f, 0.6f, 0.6f, 1}, -10);

  engine::GameObject* coin = e.CreateTemplate("coin");
  coin->transform().SetLocalScale({0.35f, 0.35f, 1});
  auto* sprite = coin->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Assets::LoadSprite("ui/disc.png");
  sprite->color = engine::Color::Hex(0xffc62e);
  sprite->sortingOrder = 5;
  auto* vehicle = coin->AddComponent<vrel::BaseVehicle>();
  vehicle->moveType = vrel::BaseVehicle::MoveType::Seek;
  // A burst launches at 0.3..0.6 units a frame; under the vehicle's own cap of 0.1 that speed
  // is cut on the first frame and the coins clump. At 0.3 every coin leaves at the same
  // speed, so the ring opens evenly before the steering turns the coins to the wallet.
  vehicle->MAX_SPEED = 0.6f;
  coin->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
  coin->AddComponent<engine::Rigidbody2D>();

  engine::SpriteRenderer* wallet =
      SandboxKit::AddSprite(e, "wallet", "ui/badge.png", {0, 5.5f, 0}, 1.2f, engine::Color::Hex(0x2bb3c0), 2);
  wallet->gameObject()->AddComponent<engine::CircleCollider2D>()->radius = 0.4f;
  auto* swallow = wallet->gameObject()->AddComponent<vrel::TargetController>();
  SandboxKit::AddSprite(e, "origin", "ui/disc.png", {0, -5, 0}, 0.5f, {1, 1, 1, 0.35f}, 1);

  auto* flyer = e.CreateGameObject("CoinFly")->AddComponent<vrel::CoinFlyController>();
  flyer->temp_coin = coin->Self();
  flyer->target_tran = wallet->gameObject()->Self();

  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Coin fly-to", "FlyCoin(100) starts 60; a press moves the target");
  engine::Text* status = SandboxKit::AddLabel(e, canvas, "status", "", {0, -1200}, {700, 50}, 26);

  auto* show = canvas->AddComponent<CoinShow>();
  show->wallet = wallet->gameObject()->Self();
  show->status = status->Self<engine::Text>();
  engine::Ref<CoinShow> counter = show->Self<CoinShow>();
  swallow->on_trigger_event.Add([counter] {
    if (CoinShow* s = counter.Get()) ++s->arrived;
  });

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  hand->steps = {{2.2f, ScriptedInput::Action::Tap, {0.25f, 0.72f}}, {3.4f, ScriptedInput::Action::Tap, {0.75f, 0.6f}},
                 {6.5f, ScriptedInput::Action::Tap, {0.5f, 0.85f}}};
}

}  // namespace orbit
