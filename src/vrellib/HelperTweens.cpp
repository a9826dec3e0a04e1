/*
 * Delayed calls and two-step scale and height animations, built on the engine's tweens. Each
 * helper checks for a running engine first; without one it logs an error, and the sequence helpers
 * return an empty sequence.
 */
#include "vrellib/Helper.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace vrel {
namespace {

// Tweens step with a running engine; outside one there is nothing to play them.
bool HaveEngine(const char* what) {
  if (engine::Engine::Current()) return true;
  engine::LogError(std::string("Helper no engine for ") + what);
  return false;
}

}  // namespace

// Without an engine the callback is dropped, not run at once.
void Helper::DelayCall(float time, std::function<void()> callback) {
  if (!HaveEngine("DelayCall")) return;
  engine::Tweens::DelayedCall(time, std::move(callback));
}

// Scales to finalScale and then to 1, each taking time, so one round lasts twice that. The second
// step goes to 1 whatever the scale was before. A null transform returns an empty sequence without
// a log line.
engine::Sequence Helper::PlayScale(engine::Transform* rect, float time, float finalScale) {
  if (!rect || !HaveEngine("PlayScale")) return {};
  engine::GameObject* obj = rect->gameObject();
  return engine::Tweens::NewSequence()
      .Append(engine::Tweens::Scale(obj, finalScale, time))
      .Append(engine::Tweens::Scale(obj, 1.f, time))
      .SetLoops(-1)
      .SetTarget(obj->Self());
}

engine::Sequence Helper::PlayScale(engine::RectTransform* rect, float time, float finalScale) {
  // A UI object scales about its pivot through its transform's local scale.
  return PlayScale(rect ? &rect->transform() : nullptr, time, finalScale);
}

engine::Sequence Helper::PlayDownTop(engine::Transform* tran, float time, float height) {
  if (!tran || !HaveEngine("PlayDownTop")) return {};
  engine::GameObject* obj = tran->gameObject();
  // Read once, at the call: from a height of 2 with height 0.5 the object moves to 2.5 and back to
  // 2, even if something else moves it meanwhile.
  const float y0 = tran->localPosition().y;
  return engine::Tweens::NewSequence()
      .Append(engine::Tweens::LocalMoveY(obj, y0 + height, time))
      .Append(engine::Tweens::LocalMoveY(obj, y0, time))
      .SetLoops(-1)
      .SetTarget(obj->Self());
}

}  // namespace vrel
