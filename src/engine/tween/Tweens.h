#pragma once
// Tween shortcuts on scene objects and renderers. Object tweens are keyed by the object,
// renderer tweens by the renderer, so Kill(target) stops exactly those; a tween whose
// target is destroyed stops without touching it.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class SpriteRenderer;
class TweenManager;

class Tweens {
 public:
  static TweenManager& Manager();

  static Tween Move(GameObject* obj, Vector3 end, float duration);
  static Tween MoveX(GameObject* obj, float x, float duration);
  static Tween MoveY(GameObject* obj, float y, float duration);
  static Tween LocalMove(GameObject* obj, Vector3 end, float duration);
  static Tween LocalMoveX(GameObject* obj, float x, float duration);
  static Tween LocalMoveY(GameObject* obj, float y, float duration);
  static Tween Scale(GameObject* obj, Vector3 end, float duration);
  static Tween Scale(GameObject* obj, float uniform, float duration);
  static Tween LocalRotate(GameObject* obj, Vector3 eulerEnd, float duration);
  static Tween Color(SpriteRenderer* renderer, engine::Color end, float duration);
  static Tween Fade(SpriteRenderer* renderer, float alpha, float duration);
  // A plain value with no target; give it one with SetTarget when it belongs to something.
  static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
  static Tween Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
  static engine::Sequence NewSequence();
  // Runs callback once after seconds of game time.
  static engine::Sequence DelayedCall(float seconds, std::function<void()> callback);
  static int Kill(const void* target, bool complete = false);
};

}  // namespace engine
