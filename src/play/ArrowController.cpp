/*
 * Moves the plane from circle to circle. While riding, Update places it by an angle worked out
 * from the time since landing; a tap turns that angle into a velocity and the rigid body carries
 * it on, until a trigger contact lands it in HitCircle or makes it DEAD. State changes go through
 * SetArrowState, which also switches the trail, lets go of the circle on a jump and raises
 * arrowCrashed. A recording coroutine stores poses from launch to landing, crash_ takes over crash
 * and revive, and a game entering Playing runs ResetArrow.
 */
#include "play/ArrowController.h"

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "play/InputManager.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "play/TriggerDetector.h"
#include "progress/GameData.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPiF = 3.1415927f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

static_assert(ArrowController::kSkinCount == GameData::kPlaneCount, "one skin a plane");

// Stops tweens already running on the object, so that an older move does not pull against this
// one. The position glides at even speed over the given time; the rotation jumps at once.
void ArrowController::QuickPhoto::Play(float time) const {
  engine::GameObject* obj = target.Get();
  if (!obj) return;
  engine::Tweens::Kill(obj);
  engine::Tweens::Move(obj, position, time).SetEase(engine::Ease::Linear);
  obj->transform().SetEulerAngles(rotation);
}

bool ArrowController::IsAdsReady() const { return CrashAndRevive::IsAdsReady(); }
void ArrowController::OnCrash() { crash_.OnCrash(*this); }
void ArrowController::Relive() { crash_.Relive(*this); }
engine::Routine ArrowController::ShowRecord(std::function<void()> callback) {
  return CrashAndRevive::ShowRecord(*this, std::move(callback));
}

// An id out of range takes the default plane's picture: 1 gives "hero/ship_1.png", 0 the default
// one.
std::string ArrowController::SkinImage(int32_t id) {
  if (id < 1 || id > GameData::kPlaneCount) id = GameData::kDefaultPlane;
  return "hero/ship_" + std::to_string(id) + ".png";
}

// The velocity is the tangent at angle a, with length v whatever the angle. At a = 0, the right
// side of the circle, counterclockwise gives (0, v), straight up, and clockwise (0, -v), straight
// down.
engine::Vector2 ArrowController::LaunchVelocity(float a, bool clockwise, float v) {
  return clockwise ? engine::Vector2{v * std::sin(a), -v * std::cos(a)}
                   : engine::Vector2{-v * std::sin(a), v * std::cos(a)};
}

void ArrowController::SetArrowState(State v) {
  // Setting the same state again does nothing, so a plane that is already DEAD does not raise
  // arrowCrashed a second time.
  if (v == arrowState) return;
  arrowState = v;
  switch (v) {
    case State::ON_CIRCLE:
      SetTrail(false);
      break;
    case State::JUMPING:
      circle.Reset();
      SetTrail(true);
      break;
    case State::DEAD:
      SetTrail(false);
      arrowCrashed.Raise();
      break;
    case State::LEVEL_START:
      break;
  }
}

bool ArrowController::OutsideTheField() const {
  // A half width of zero or less turns the whole check off, the vertical part included. Height is
  // measured from the camera, which moves, and width from the world's centre line.
  if (fieldHalfWidth <= 0) return false;
  engine::Vector3 p = transform().position();
  if (std::fabs(p.x) > fieldHalfWidth + kFieldMargin) return true;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  float edge = camera->orthographicSize + kFieldMargin;
  return std::fabs(p.y - camera->transform().position().y) > edge;
}

void ArrowController::Update() {
  if (arrowState == State::DEAD) {
    crash_.RunAnswer(*this);
    return;
  }
  // A plane that got out of the field past every wall and trigger would fly for ever.
  if (!circle && OutsideTheField()) {
    engine::LogWarning("plane: left the play field, crashed");
    SetArrowState(State::DEAD);
    return;
  }
  InputManager* input = InputManager::Instance();
  // The angle is empty from a landing until the first riding frame below sets it, so a tap in
  // between does not launch.
  if (input && input->TouchDown() && currentRotationX) {
    if (engine::Rigidbody2D* body = rb.Get())
      body->SetVelocity(LaunchVelocity(*currentRotationX, movingClockwise, linearVelocity));
    // Has to come before the change to JUMPING, which empties circle.
    RememberLaunchCircle();
    SetArrowState(State::JUMPING);
    StartRecord();
    moment.Raise(Moment::Launch, 0);
    return;
  }
  CircleController* riding = circle.Get();
  if (!riding) return;
  timeSinceStart += engine::Time::smoothDeltaTime();
  // Worked out from the total time instead of added up frame by frame. With a rotationDuration of
  // 2, half a second gives a quarter turn: pi/2 added, or subtracted when clockwise.
  float a = startRotation + timeSinceStart * kTwoPi / rotationDuration * (movingClockwise ? -1.f : 1.f);
  currentRotationX = a;
  engine::Vector3 c = riding->transform().position();
  float r = riding->Radius() - circleBorderWidth;
  transform().SetPosition({c.x + std::cos(a) * r, c.y + std::sin(a) * r, 0});
  // Clockwise adds half a turn, so the plane faces along the velocity LaunchVelocity would give
  // it.
  transform().SetEulerAngles({0, 0, (movingClockwise ? a + kPiF : a) * kRadToDeg});
}

void ArrowController::HitCircle(CircleController* landed) {
  if (!landed) return;
  StopRecord();
  circle = landed->Self<CircleController>();
  SetArrowState(State::ON_CIRCLE);
  outOfBorder = false;
  timeSinceStart = 0;
  engine::Vector2 p = transform().position().xy();
  // Points from the plane to the centre, hence the half turn added to the start angle: a plane
  // left of the centre has d along +x, an angle of 0, and starts at pi.
  engine::Vector2 d = landed->transform().position().xy() - p;
  engine::Vector2 u{};
  if (engine::Rigidbody2D* body = rb.Get()) {
    // Read before the body is stopped, because the turning direction below depends on it.
    u = body->velocity();
    body->SetVelocity({0, 0});
  }
  // The angle is unsigned: a contact on the upper half starts at its mirror image below.
  startRotation = engine::Vector2::Angle(d, {1, 0}) * kDegToRad + kPiF;
  currentRotationX.reset();
  // Normalising a zero vector gives zero, so a plane at rest meets n at exactly 90 degrees.
  engine::Vector2 n{d.y, -d.x};
  // Below the centre d is (0, 1) and n is (1, 0): a plane arriving to the right makes 0 degrees
  // with n and goes on counterclockwise, one arriving to the left makes 180 and goes clockwise.
  movingClockwise = engine::Vector2::Angle(n, u) >= 90.f;
  landed->FadeOut();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayHit();
  engine::Camera* camera = engine::Camera::main();
  ScoreManager* scores = ScoreManager::Instance();
  // The score is the landing height above the origin plus half the view height, rounded down: y
  // 12.3 with a size of 5 gives 17.
  if (camera && scores) scores->DisplayScore(static_cast<int32_t>(std::floor(p.y + camera->orthographicSize)));
  if (crash_.TakeReviveLanding()) reviveLanded.Raise();
}

void ArrowController::OnContact(engine::Collider2D* other) {
  if (circle) return;  // a riding plane passes everything
  engine::GameObject* g = other ? other->gameObject() : nullptr;
  if (!g) return;
  if (g->CompareTag("Obstacles")) {
    SetArrowState(State::DEAD);
  } else if (g->CompareTag("WorldTopTrigger") || g->CompareTag("WorldBottomTrigger")) {
    // After ResetArrow the value is empty, so the first border touched stores false and a later
    // one true. A landing stores false, which is a value, so the next border then stores true.
    outOfBorder = outOfBorder.has_value();
  } else if (g->CompareTag("Circle")) {
    if (auto* landed = g->GetComponent<CircleController>()) HitCircle(landed);
    else engine::LogError("circle without CircleController: " + g->name());
  }
}

void ArrowController::RememberLaunchCircle() { crash_.RememberLaunchCircle(circle); }

void ArrowController::ResetArrow() {
  SetArrowState(State::JUMPING);
  relive_time = 0;
  crash_.Forget();
  SetRenderersOn(true);
  transform().SetPosition(kStartPosition);
  transform().SetEulerAngles({0, 0, 0});
  movingClockwise = false;
  if (engine::PolygonCollider2D* collider = col2D.Get()) collider->SetEnabled(true);
  // Together with counterclockwise above, angle 0 makes the first launch go straight up.
  currentRotationX = 0.f;
  outOfBorder.reset();
  if (engine::Camera* camera = engine::Camera::main()) camera->transform().SetPosition(kCameraStart);
  ChangeSprite(GameData::GetInstance()->ChoosePlane());
}

void ArrowController::ChangeSprite(int32_t id) {
  if (id < 1 || id > GameData::kPlaneCount) engine::LogWarning("skin: unknown id " + std::to_string(id));
  std::string key = SkinImage(id);
  engine::Log("url:" + key);
  // The picture arrives through a coroutine, while ConfigArrow below applies the skin's speeds at
  // once.
  if (engine::SpriteRenderer* sprite = sprite_.Get())
    StartCoroutine(vrel::Helper::ChangeSpriteAsny(key, sprite, nullptr));
  ConfigArrow(id);
}

void ArrowController::ConfigArrow(int32_t id) {
  SkinValues values = SkinFor(id);
  rotationDuration = values.rotationDuration;
  linearVelocity = values.linearVelocity;
  moment.Raise(Moment::Skin, id);
}

// Stops a recorder that is still running before starting one, so two never fill the stack
// together, and goes back to a photo every frame.
void ArrowController::StartRecord() {
  photo_stack.clear();
  recordStride_ = 1;
  StopCoroutine("Record");
  StartCoroutine("Record", Record());
}

void ArrowController::StopRecord() { StopCoroutine("Record"); }

// Keeps a flight of any length within kRecordLimit. When full, it drops every second photo and
// doubles the stride: with a limit of 8, frames 0 to 7 shrink to 0, 2, 4, 6, and frame 8 follows
// at the same even spacing.
void ArrowController::CaptureArrow() {
  if (photo_stack.size() >= kRecordLimit) {
    size_t kept = 0;
    for (size_t i = 0; i < photo_stack.size(); i += 2) photo_stack[kept++] = photo_stack[i];
    photo_stack.erase(photo_stack.begin() + static_cast<std::ptrdiff_t>(kept), photo_stack.end());
    recordStride_ *= 2;
  }
  photo_stack.emplace_back(gameObject()->Self(), transform().position(), transform().eulerAngles());
}

// Has no end of its own and runs until StopCoroutine. The stride is read anew each frame, so a
// doubling in CaptureArrow takes effect from the next one.
engine::Routine ArrowController::Record() {
  for (uint64_t frame = 0;; ++frame) {
    if (frame % recordStride_ == 0) CaptureArrow();
    co_await engine::WaitForEndOfFrame{};
  }
}

void ArrowController::SetTrail(bool on) {
  if (engine::SpriteTrail* trail = trail_.Get()) trail->SetEnabled(on);
}

void ArrowController::SetRenderersOn(bool on) {
  if (engine::SpriteRenderer* sprite = sprite_.Get()) sprite->SetEnabled(on);
  if (engine::SpriteRenderer* shadow = shadow_.Get()) shadow->SetEnabled(on);
}

void ArrowController::Awake() {
  photo_stack.reserve(kRecordLimit);
  if (auto* collider = GetComponent<engine::PolygonCollider2D>()) col2D = collider->Self<engine::PolygonCollider2D>();
  if (auto* detector = GetComponent<TriggerDetector>()) triggerDetector = detector->Self<TriggerDetector>();
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite_ = sprite->Self<engine::SpriteRenderer>();
  if (auto* trail = GetComponent<engine::SpriteTrail>()) trail_ = trail->Self<engine::SpriteTrail>();
  if (engine::Transform* child = transform().Find(kShadowName))
    if (auto* shadow = child->gameObject()->GetComponent<engine::SpriteRenderer>())
      shadow_ = shadow->Self<engine::SpriteRenderer>();
  // Tried only once: without a GameManager at this point, the plane is not reset when a game
  // starts.
  if (GameManager* game = GameManager::Instance())
    game->gameStateChangeEvent.Add(
        [self = Self<ArrowController>()](GameManager::State s) {
          ArrowController* arrow = self.Get();
          if (arrow && s == GameManager::State::Playing) arrow->ResetArrow();
        },
        this);
  // Before SpawnOnCrash, which subscribes in its first-frame hook.
  arrowCrashed.Add(
      [self = Self<ArrowController>()] {
        if (ArrowController* arrow = self.Get()) arrow->OnCrash();
      },
      this);
}

void ArrowController::Start() {
  if (engine::SpriteTrail* trail = trail_.Get()) trail->hideOnDisable = false;
  if (auto* body = GetComponent<engine::Rigidbody2D>()) rb = body->Self<engine::Rigidbody2D>();
  currentRotationX = 0.f;
  // Contacts reach OnContact only from here on, after the body handle is set, which HitCircle
  // needs to stop the plane.
  if (TriggerDetector* detector = triggerDetector.Get())
    detector->TriggerEnterEvent.Add([this](engine::Collider2D* other) { OnContact(other); }, this);
}

}  // namespace orbit
