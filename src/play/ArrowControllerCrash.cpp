// The plane's crash, the revive offered after it, and the rewind of the last flight.
#include <optional>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShockWave.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "play/ArrowController.h"

#include "play/CameraController.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "play/SoundManager.h"
#include "play/SpikeController.h"
#include "screens/UIController.h"
#include "vrellib/AdsManager.h"
#include "vrellib/AppInfo.h"
#include "vrellib/CameraEffect.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

// About 0.1 world units at the peak, gone within a second, no roll.
constexpr float kShakeMagnitude = 0.7f;
constexpr float kShakeRoughness = 12;
constexpr float kShakeFadeIn = 0.02f;
constexpr float kShakeFadeOut = 0.95f;

template <class T>
T* GetOrAdd(engine::GameObject* obj) {
  if (T* found = obj->GetComponent<T>()) return found;
  return obj->AddComponent<T>();
}

void ClearAdvertClosed() { vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Clear(); }

void EndGame() {
  if (GameManager* game = GameManager::Instance()) game->SetGameState(GameManager::State::Failed);
  else engine::LogWarning("crash: no GameManager, game state unchanged");
}

}  // namespace

void ArrowController::QuickPhoto::Play(float time) const {
  engine::GameObject* obj = target.Get();
  if (!obj) return;
  engine::Tweens::Kill(obj);
  engine::Tweens::Move(obj, position, time).SetEase(engine::Ease::Linear);
  obj->transform().SetEulerAngles(rotation);
}

bool ArrowController::IsAdsReady() const {
  if (const vrel::AppInfo* info = vrel::AppInfo::Get(); info && info->no_use_ads) return true;
  vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
  return ads->IsVedioReady() || ads->IsFullReady();
}

void ArrowController::OnCrash() {
  StopRecord();
  reviveLanding_ = false;
  ShakeCamera();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayCrush();
  PlayShockWave();
  circle.Reset();
  if (engine::PolygonCollider2D* collider = col2D.Get()) collider->SetEnabled(false);
  if (engine::Rigidbody2D* body = rb.Get()) {
    last_fly_speed = body->velocity();
    body->SetVelocity({0, 0});
  }
  SetRenderersOn(false);
  vrel::Helper::DelayCall(kReviveDecisionDelay, [self = Self<ArrowController>()] {
    if (ArrowController* arrow = self.Get()) arrow->DecideRevive();
  });
}

void ArrowController::ShakeCamera() {
  if (CameraController* follow = CameraController::Instance()) {
    follow->ShakeCamera();
    return;
  }
  // A scene without the camera controller (tests) still shakes through the shaker.
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  auto* shaker = camera->gameObject()->GetComponent<engine::CameraShaker>();
  if (!shaker) {
    shaker = camera->gameObject()->AddComponent<engine::CameraShaker>();
    shaker->defaultRotationInfluence = 0;
  }
  shaker->ShakeOnce(kShakeMagnitude, kShakeRoughness, kShakeFadeIn, kShakeFadeOut);
}

void ArrowController::PlayShockWave() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::Vector3 at = camera->WorldToViewportPoint(transform().position());
  GetOrAdd<engine::ShockWave>(camera->gameObject())->Play({at.x, at.y}, kShockWaveDuration, kShockWaveSize);
}

void ArrowController::Wipe(float from, float to, std::function<void()> callback) {
  vrel::CameraEffect* effects = vrel::CameraEffect::Instance();
  // The facade keeps the camera of the scene it was first used in; that one may be gone.
  if (!effects->main_camera) effects->Init();
  if (effects->CircleIn(kWipeTime, from, to, {0, 0}, callback)) return;
  // No camera to wipe: the game must still go on to its answer.
  if (callback) callback();
}

void ArrowController::DecideRevive() {
  if (relive_time >= MAX_RELIVE_TIME || !IsAdsReady()) {
    ClearAdvertClosed();
    EndGame();
    return;
  }
  Wipe(kWipeOpen, kWipeClosed, [self = Self<ArrowController>()] {
    if (ArrowController* arrow = self.Get()) arrow->OfferRevive();
  });
}

void ArrowController::OfferRevive() {
  UIController* ui = UIController::Instance();
  if (!ui) {
    engine::LogWarning("crash: no UIController, no revive offer");
    DeclineRevive();
    return;
  }
  auto self = Self<ArrowController>();
  ui->TootleAdsScreen(
      true,
      [self] {
        if (ArrowController* arrow = self.Get()) arrow->AcceptRevive();
      },
      [self] {
        if (ArrowController* arrow = self.Get()) arrow->DeclineRevive();
      });
}

void ArrowController::AcceptRevive() {
  if (UIController* ui = UIController::Instance()) ui->TootleAdsScreen(false, nullptr, nullptr);
  ClearAdvertClosed();
  Wipe(kWipeClosed, kWipeOpen, nullptr);
  Relive();
}

void ArrowController::DeclineRevive() {
  ClearAdvertClosed();
  Wipe(kWipeClosed, kWipeOpen, nullptr);
  EndGame();
}

void ArrowController::Relive() {
  ++relive_time;
  SetRenderersOn(true);
  reversedSpikes_.clear();
  for (engine::GameObject* spike : gameObject()->engine().FindGameObjectsWithTag("Spike")) {
    SpikeController* turning = spike->GetComponent<SpikeController>();
    if (!turning) continue;
    turning->isClockWise = !turning->isClockWise;
    reversedSpikes_.push_back(spike->Self());
  }
  BringBackLaunchCircle();
  StopCoroutine("ShowRecord");
  StartCoroutine("ShowRecord", ShowRecord([self = Self<ArrowController>()] {
                   if (ArrowController* arrow = self.Get()) arrow->EndRevive();
                 }));
}

void ArrowController::BringBackLaunchCircle() {
  CircleController* from = launchCircle_.Get();
  if (!from) return;  // launched in the air: the rewind ends there
  // Its piece may have gone back to the pool since, and the circle been laid out elsewhere.
  engine::Transform* parent = from->transform().parent();
  engine::GameObject* parentObj = parent ? parent->gameObject() : nullptr;
  const bool samePlace = parentObj == launchCircleParent_.Get() && from->transform().position() == launchCircleAt_;
  if (!samePlace || (parentObj && !parentObj->activeInHierarchy())) {
    engine::LogWarning("revive: the launch circle has left the field");
    return;
  }
  // Faded away or fading: back fresh and at rest; the landing starts its fade over.
  from->Reset();
}

engine::Routine ArrowController::ShowRecord(std::function<void()> callback) {
  for (;;) {
    // A frame of no game time would play a snapshot in no time: hold while time stands.
    while (engine::Time::deltaTime() <= 0) co_await engine::WaitNextFrame{};
    if (photo_stack.empty()) {
      if (callback) callback();
      co_return;
    }
    float frameTime = engine::Time::deltaTime();
    photo_stack.back().Play(frameTime * kReplayMove);
    photo_stack.pop_back();
    co_await engine::WaitForSeconds{frameTime * kReplayWait};
  }
}

void ArrowController::EndRevive() {
  // Kept spikes that were pooled meanwhile are turned back too: their sense is template data.
  for (const engine::Ref<engine::GameObject>& spike : reversedSpikes_)
    if (engine::GameObject* obj = spike.Get())
      if (SpikeController* turning = obj->GetComponent<SpikeController>()) turning->isClockWise = !turning->isClockWise;
  reversedSpikes_.clear();
  // The last move has a fifth of a frame to go: finish it so the flight resumes from the launch point.
  engine::Tweens::Kill(gameObject(), true);
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity(last_fly_speed);
  if (engine::PolygonCollider2D* collider = col2D.Get()) collider->SetEnabled(true);
  reviveLanding_ = true;
  SetArrowState(State::ON_CIRCLE);
}

}  // namespace orbit
