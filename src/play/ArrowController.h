#pragma once
// The player's plane: rides a circle at a constant angular speed, leaves along the
// tangent on a tap, lands on the first circle it touches and dies on an obstacle.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "play/CrashAndRevive.h"
#include "vrellib/Singleton.h"

namespace engine {
class Collider2D;
class PolygonCollider2D;
class Rigidbody2D;
class SpriteRenderer;
class SpriteTrail;
}

namespace orbit {

class CircleController;
class TriggerDetector;

class ArrowController : public vrel::Singleton<ArrowController> {
  ENGINE_COMPONENT(ArrowController)
 public:
  enum class State : int32_t { LEVEL_START = 0, ON_CIRCLE = 1, JUMPING = 2, DEAD = 3 };

  // One frame of the flight record.
  struct QuickPhoto {
    QuickPhoto(engine::Ref<engine::GameObject> target_, engine::Vector3 position_, engine::Vector3 rotation_)
        : target(std::move(target_)), position(position_), rotation(rotation_) {}
    engine::Ref<engine::GameObject> target;
    engine::Vector3 position{};
    engine::Vector3 rotation{};  // Euler angles, degrees

    // Moves the target to this snapshot: the position over `time` seconds, linearly, the
    // rotation at once. The target's unfinished move is dropped first.
    void Play(float time) const;
  };

  // Flight values of a plane skin.
  struct SkinValues {
    float rotationDuration = 1.5f;
    float linearVelocity = 15;
  };

  ArrowController() = default;
  // A copy keeps the tuning, not the subscribers or the flight in progress.
  ArrowController(const ArrowController& o)
      : Singleton(o), rotationDuration(o.rotationDuration), linearVelocity(o.linearVelocity) {}

  // Newest snapshot at the back.
  std::vector<QuickPhoto> photo_stack;
  State arrowState = State::LEVEL_START;
  float rotationDuration = 1.5f;
  float linearVelocity = 10;
  engine::Event<> arrowCrashed;
  // Raised when a revived plane lands on a circle: the revive worked.
  engine::Event<> reviveLanded;
  // What a game's record keeps: a launch, the revive offered, a revive begun, new flight
  // values (the skin id; 0 for the others).
  enum class Moment : uint8_t { Launch, ReviveOffered, Revive, Skin };
  engine::Event<Moment, int32_t> moment;
  float timeSinceStart = 0;
  float startRotation = 0;
  std::optional<float> currentRotationX;
  bool movingClockwise = false;
  static constexpr float circleBorderWidth = 0.04f;
  engine::Vector2 last_fly_speed{0, 0};
  std::optional<bool> outOfBorder;
  engine::Ref<TriggerDetector> triggerDetector;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<CircleController> circle;
  engine::Ref<engine::PolygonCollider2D> col2D;
  static constexpr int32_t MAX_RELIVE_TIME = 1;
  int32_t relive_time = 0;

  // Where a new game puts the plane, and the camera with it.
  static constexpr engine::Vector3 kStartPosition{0, -7, 0};
  static constexpr engine::Vector3 kCameraStart{0, 0, -10};
  static constexpr const char* kShadowName = "ArrowShadow";
  // The flight record holds at most this many snapshots (even): a longer flight keeps every
  // second one from its launch on and records every second frame from then on, so the rewind
  // still ends at the launch point. Reserved at creation, so recording never allocates.
  static constexpr size_t kRecordLimit = 600;

  // The play field, for a plane that has left it: half the distance between the side walls'
  // centres (0: the scene has no field and nothing is checked), and how far past a wall, or
  // past the view's top or bottom, a flying plane may go before it crashes.
  float fieldHalfWidth = 0;
  static constexpr float kFieldMargin = 2;
  bool OutsideTheField() const;

  State ArrowState() const { return arrowState; }
  void SetArrowState(State v);

  void HitCircle(CircleController* landed);
  void ResetArrow();
  void ChangeSprite(int32_t id);
  void ConfigArrow(int32_t id);
  // The skin table: ids 2 to 6 have their own values, every other id the default.
  static constexpr SkinValues SkinFor(int32_t id) {
    switch (id) {
      case 2: return {2.0f, 25};
      case 3: return {1.2f, 20};
      case 4: return {2.0f, 10};
      case 5: return {2.5f, 25};
      case 6: return {1.0f, 30};
      default: return {1.5f, 15};
    }
  }
  static constexpr int32_t kSkinCount = 6;
  // The longest turn of any plane, seconds.
  static constexpr float SlowestTurn() {
    float longest = 0;
    for (int32_t id = 1; id <= kSkinCount; ++id)
      if (SkinFor(id).rotationDuration > longest) longest = SkinFor(id).rotationDuration;
    return longest;
  }
  // The image of a skin; ids without a plane of their own show the first plane.
  static std::string SkinImage(int32_t id);
  // The launch velocity at orbit angle a (radians) in the given sense.
  static engine::Vector2 LaunchVelocity(float a, bool clockwise, float speed);

  void StartRecord();
  void StopRecord();
  void CaptureArrow();
  engine::Routine Record();

  // Crash, revive and replay: CrashAndRevive does them, with its timings.
  // Adverts switched off, or a rewarded video or an interstitial ready.
  bool IsAdsReady() const;
  void Relive();
  // Answers an open revive offer (a replay, for its record); false when none is open.
  bool AnswerReviveOffer(bool accept) { return crash_.Answer(*this, accept); }
  // Plays the flight record backwards, newest snapshot first, then runs callback.
  engine::Routine ShowRecord(std::function<void()> callback);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnContact(engine::Collider2D* other);
  void RememberLaunchCircle();
  void SetTrail(bool on);
  void SetRenderersOn(bool on);

  // Subscribed to arrowCrashed in the creation hook.
  void OnCrash();

  friend class CrashAndRevive;
  CrashAndRevive crash_;
  engine::Ref<engine::SpriteRenderer> sprite_;
  engine::Ref<engine::SpriteRenderer> shadow_;
  engine::Ref<engine::SpriteTrail> trail_;
  // Frames per snapshot of the running record: 1, doubled each time the record is halved.
  uint32_t recordStride_ = 1;
};

}  // namespace orbit
