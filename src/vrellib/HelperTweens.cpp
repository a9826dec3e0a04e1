#include "vrellib/Helper.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"

namespace vrel {
namespace {

engine::TweenManager* Tweens(const char* what) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    engine::LogError(std::string("Helper no engine for ") + what);
    return nullptr;
  }
  return &e->GetSystem<engine::TweenManager>();
}

// Reads and writes go through a handle, so a tween whose object was destroyed stops.
template <class Get, class Set>
engine::Tween FloatOn(engine::TweenManager& tweens, const engine::Ref<engine::GameObject>& target, Get get,
                      Set set, float end, float duration) {
  return tweens
      .To<float>([target, get] { return target ? get(target->transform()) : 0.f; },
                 [target, set](float v) {
                   if (target) set(target->transform(), v);
                 },
                 end, duration)
      .SetTarget(target);
}

}  // namespace

void Helper::DelayCall(float time, std::function<void()> callback) {
  engine::TweenManager* tweens = Tweens("DelayCall");
  if (!tweens) return;
  tweens->CreateSequence().AppendInterval(time).AppendCallback(std::move(callback));
}

engine::Sequence Helper::PlayScale(engine::Transform* rect, float time, float finalScale) {
  engine::TweenManager* tweens = Tweens("PlayScale");
  if (!tweens || !rect) return {};
  engine::Ref<engine::GameObject> target = rect->gameObject()->Self();
  auto get = [](engine::Transform& t) { return t.localScale().x; };
  auto set = [](engine::Transform& t, float s) { t.SetLocalScale({s, s, s}); };
  return tweens->CreateSequence()
      .Append(FloatOn(*tweens, target, get, set, finalScale, time))
      .Append(FloatOn(*tweens, target, get, set, 1.f, time))
      .SetLoops(-1)
      .SetTarget(target);
}

engine::Sequence Helper::PlayDownTop(engine::Transform* tran, float time, float height) {
  engine::TweenManager* tweens = Tweens("PlayDownTop");
  if (!tweens || !tran) return {};
  engine::Ref<engine::GameObject> target = tran->gameObject()->Self();
  const float y0 = tran->localPosition().y;
  auto get = [](engine::Transform& t) { return t.localPosition().y; };
  auto set = [](engine::Transform& t, float y) {
    engine::Vector3 p = t.localPosition();
    p.y = y;
    t.SetLocalPosition(p);
  };
  return tweens->CreateSequence()
      .Append(FloatOn(*tweens, target, get, set, y0 + height, time))
      .Append(FloatOn(*tweens, target, get, set, y0, time))
      .SetLoops(-1)
      .SetTarget(target);
}

}  // namespace vrel
