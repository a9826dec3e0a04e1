#include "play/CrashAndRevive.h"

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
#include "play/GameScreens.h"
#include "play/SoundManager.h"
#include "play/SpikeController.h"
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

// Empty leaves the decision to the real adverts and screens. A value of either kind, false
// included, replaces them both, so test whether it is set before reading it.
std::optional<bool> g_standInAdsReady;

void ClearAdvertClosed() { vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Clear(); }

void EndGame() {
  if (GameManager* game = GameManager::Instance()) game->SetGameState(GameManager::State::Failed);
  else engine::LogWarning("crash: no GameManager, game state unchanged");
}

}  // namespace

void CrashAndRevive::StandInForScreens(std::optional<bool> adsReady) { g_standInAdsReady = adsReady; }

bool CrashAndRevive::Answer(ArrowController& arrow, bool accept) {
  if (!offerOpen_) return false;
  // Closed before the answer is acted on, so a second answer to the same offer returns false.
  offerOpen_ = false;
  if (accept) AcceptRevive(arrow);
  else DeclineRevive();
  return true;
}

void CrashAndRevive::RunAnswer(ArrowController& arrow) {
  Pending answer = pending_;
  // Taken and cleared before acting, so one answer takes effect once however many frames call
  // this.
  pending_ = Pending::None;
  if (answer == Pending::Relive) arrow.Relive();
  else if (answer == Pending::End) EndGame();
}

bool CrashAndRevive::IsAdsReady() {
  if (g_standInAdsReady) return *g_standInAdsReady;
  if (const vrel::AppInfo* info = vrel::AppInfo::Get(); info && info->no_use_ads) return true;
  // The watch button asks the same, so an offer made is an offer that shows an advert.
  return vrel::AdsManager::GetInstance()->CanShowVedioAds();
}

void CrashAndRevive::OnCrash(ArrowController& arrow) {
  arrow.StopRecord();
  reviveLanding_ = false;
  ShakeCamera();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayCrush();
  PlayShockWave(arrow);
  arrow.circle.Reset();
  if (engine::PolygonCollider2D* collider = arrow.col2D.Get()) collider->SetEnabled(false);
  if (engine::Rigidbody2D* body = arrow.rb.Get()) {
    // Saved before the body is stopped; EndRevive gives this speed back when the rewind is over.
    arrow.last_fly_speed = body->velocity();
    body->SetVelocity({0, 0});
  }
  arrow.SetRenderersOn(false);
  // The plane may be destroyed during the delay, hence the handle instead of a reference.
  vrel::Helper::DelayCall(kReviveDecisionDelay, [self = arrow.Self<ArrowController>()] {
    if (ArrowController* a = self.Get()) a->crash_.DecideRevive(*a);
  });
}

void CrashAndRevive::ShakeCamera() {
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

void CrashAndRevive::PlayShockWave(const ArrowController& arrow) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // The ripple is an effect on the camera, so the plane's world position is first turned into a
  // place within the view.
  engine::Vector3 at = camera->WorldToViewportPoint(arrow.transform().position());
  GetOrAdd<engine::ShockWave>(camera->gameObject())->Play({at.x, at.y}, kShockWaveDuration, kShockWaveSize);
}

void CrashAndRevive::Wipe(float from, float to, std::function<void()> callback) {
  vrel::CameraEffect* effects = vrel::CameraEffect::Instance();
  // The facade keeps the camera of the scene it was first used in; that one may be gone.
  if (!effects->main_camera) effects->Init();
  if (effects->CircleIn(kWipeTime, from, to, {0, 0}, callback)) return;
  // No camera to wipe: the game must still go on to its answer.
  if (callback) callback();
}

void CrashAndRevive::DecideRevive(ArrowController& arrow) {
  // With the revives used up or no advert to show, the game ends here, without a wipe or an offer.
  if (arrow.relive_time >= ArrowController::MAX_RELIVE_TIME || !IsAdsReady()) {
    ClearAdvertClosed();
    EndGame();
    return;
  }
  Wipe(kWipeOpen, kWipeClosed, [self = arrow.Self<ArrowController>()] {
    if (ArrowController* a = self.Get()) a->crash_.OfferRevive(*a);
  });
}

void CrashAndRevive::OfferRevive(ArrowController& arrow) {
  arrow.moment.Raise(ArrowController::Moment::ReviveOffered, 0);
  if (g_standInAdsReady) {
    offerOpen_ = true;
    return;
  }
  GameScreens* ui = GameScreens::Find();
  if (!ui) {
    engine::LogWarning("crash: no UIController, no revive offer");
    DeclineRevive();
    return;
  }
  auto self = arrow.Self<ArrowController>();
  ui->TootleAdsScreen(
      true,
      [self] {
        if (ArrowController* a = self.Get()) a->crash_.AcceptRevive(*a);
      },
      [self] {
        if (ArrowController* a = self.Get()) a->crash_.DeclineRevive();
      });
}

void CrashAndRevive::AcceptRevive(ArrowController& arrow) {
  if (GameScreens* ui = GameScreens::Find()) ui->TootleAdsScreen(false, nullptr, nullptr);
  ClearAdvertClosed();
  Wipe(kWipeClosed, kWipeOpen, nullptr);
  // Relive is not called from here, because this may run inside a button or advert callback;
  // RunAnswer picks the answer up in the frame step.
  pending_ = Pending::Relive;
}

void CrashAndRevive::DeclineRevive() {
  ClearAdvertClosed();
  Wipe(kWipeClosed, kWipeOpen, nullptr);
  pending_ = Pending::End;
}

void CrashAndRevive::Relive(ArrowController& arrow) {
  // Counted when a rewind starts, so a declined offer does not use up one of the allowed revives.
  ++arrow.relive_time;
  arrow.moment.Raise(ArrowController::Moment::Revive, 0);
  arrow.SetRenderersOn(true);
  reversedSpikes_.clear();
  for (engine::GameObject* spike : arrow.gameObject()->engine().FindGameObjectsWithTag("Spike")) {
    SpikeController* turning = spike->GetComponent<SpikeController>();
    if (!turning) continue;
    // Spikes turn the other way while the flight runs backwards. The ones flipped are noted, so
    // that EndRevive flips back exactly those and not spikes that appear in the meantime.
    turning->isClockWise = !turning->isClockWise;
    reversedSpikes_.push_back(spike->Self());
  }
  BringBackLaunchCircle();
  // A rewind still running would pop snapshots from the same stack, so it is stopped before the
  // new one starts.
  arrow.StopCoroutine("ShowRecord");
  arrow.StartCoroutine("ShowRecord", arrow.ShowRecord([self = arrow.Self<ArrowController>()] {
    if (ArrowController* a = self.Get()) a->crash_.EndRevive(*a);
  }));
}

void CrashAndRevive::BringBackLaunchCircle() {
  CircleController* from = launchCircle_.Get();
  if (!from) return;  // launched in the air: the rewind ends there
  // Its piece may have gone back to the pool since, and the circle been laid out elsewhere.
  engine::Transform* parent = from->transform().parent();
  engine::GameObject* parentObj = parent ? parent->gameObject() : nullptr;
  // The handle alone does not prove that this is still the launch circle, since a pooled circle
  // can be reused. Parent and position must both match what RememberLaunchCircle stored; the
  // position is compared as it was saved, so a circle that has moved since then does not count.
  const bool samePlace = parentObj == launchCircleParent_.Get() && from->transform().position() == launchCircleAt_;
  if (!samePlace || (parentObj && !parentObj->activeInHierarchy())) {
    engine::LogWarning("revive: the launch circle has left the field");
    return;
  }
  // Faded away or fading: back fresh and at rest; the landing starts its fade over.
  from->Reset();
}

engine::Routine CrashAndRevive::ShowRecord(ArrowController& arrow, std::function<void()> callback) {
  for (;;) {
    // A frame of no game time would play a snapshot in no time: hold while time stands.
    while (engine::Time::deltaTime() <= 0) co_await engine::WaitNextFrame{};
    if (arrow.photo_stack.empty()) {
      if (callback) callback();
      co_return;
    }
    // Read once so that move and wait are based on the same frame. At 0.02 s a snapshot moves the
    // plane over 0.044 s and the loop waits 0.04 s, leaving 0.004 s of the move to run when the
    // next snapshot starts.
    float frameTime = engine::Time::deltaTime();
    arrow.photo_stack.back().Play(frameTime * kReplayMove);
    arrow.photo_stack.pop_back();
    co_await engine::WaitForSeconds{frameTime * kReplayWait};
  }
}

// Hands the plane back to play. Spikes, leftover move, speed and collider are restored first and
// the state is set last, so whatever the state change sets off finds the plane complete.
void CrashAndRevive::EndRevive(ArrowController& arrow) {
  // Kept spikes that were pooled meanwhile are turned back too: their sense is template data.
  for (const engine::Ref<engine::GameObject>& spike : reversedSpikes_)
    if (engine::GameObject* obj = spike.Get())
      if (SpikeController* turning = obj->GetComponent<SpikeController>()) turning->isClockWise = !turning->isClockWise;
  reversedSpikes_.clear();
  // The last move has a fifth of a frame to go: finish it so the flight resumes from the launch point.
  engine::Tweens::Kill(arrow.gameObject(), true);
  if (engine::Rigidbody2D* body = arrow.rb.Get()) body->SetVelocity(arrow.last_fly_speed);
  if (engine::PolygonCollider2D* collider = arrow.col2D.Get()) collider->SetEnabled(true);
  reviveLanding_ = true;
  arrow.SetArrowState(ArrowController::State::ON_CIRCLE);
}

void CrashAndRevive::RememberLaunchCircle(const engine::Ref<CircleController>& from) {
  launchCircle_ = from;
  // Cleared first so that a circle without a parent does not keep the parent of an earlier launch;
  // BringBackLaunchCircle then compares none with none.
  launchCircleParent_.Reset();
  CircleController* circle = from.Get();
  if (!circle) return;
  launchCircleAt_ = circle->transform().position();
  if (engine::Transform* parent = circle->transform().parent()) launchCircleParent_ = parent->gameObject()->Self();
}

void CrashAndRevive::Forget() {
  launchCircle_.Reset();
  pending_ = Pending::None;
  offerOpen_ = false;
  reviveLanding_ = false;
}

bool CrashAndRevive::TakeReviveLanding() {
  if (!reviveLanding_) return false;
  reviveLanding_ = false;
  return true;
}

}  // namespace orbit
