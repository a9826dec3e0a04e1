#include "play/BgController.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/core/Time.h"
#include "vrellib/Helper.h"
#include "vrellib/TextureCache.h"

namespace orbit {
namespace {
constexpr engine::Color kClearWhite{1, 1, 1, 0};
}  // namespace

void BgController::ResetBgPos() {
  if (engine::SpriteRenderer* back = bg_back.Get()) back->transform().SetLocalPosition({0, 0, 0});
  if (engine::SpriteRenderer* front = bg_front.Get()) front->transform().SetLocalPosition({0, 0, 0});
}

void BgController::Awake() { Instance = Self<BgController>(); }

void BgController::OnEnable() {
  if (!seeded_) {
    seeded_ = true;
    // Unset, it comes from the run's seed sequence (the clock when the run has no seed).
    random_.seed(seed != 0 ? seed : engine::Random::NextSeed());
  }
  engine::Routine routine = ChangeBg();
  if (engine::SpriteRenderer* front = bg_front.Get()) front->color = kClearWhite;
  bg_emu = StartCoroutine(std::move(routine));
}

void BgController::OnDisable() { StopAllCoroutines(); }

void BgController::Start() {
  vrel::TextureCache* cache = vrel::TextureCache::GetInstance();
  for (int k = 1; k <= kImageCount; ++k) {
    std::string key = vrel::Helper::FormatKey(kImageKey, k);
    auto slot = static_cast<size_t>(k - 1);
    if (cache->IsContains(key)) {
      all_bgs[slot] = cache->GetSprite(key);
      continue;
    }
    StartCoroutine(vrel::Helper::LoadSpriteAsny(key, [self = Self<BgController>(), key, slot] {
      BgController* bg = self.Get();
      vrel::TextureCache* loaded = vrel::TextureCache::GetInstance();
      if (bg && loaded->IsContains(key)) bg->all_bgs[slot] = loaded->GetSprite(key);
    }));
  }
}

engine::Routine BgController::ChangeBg() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{kChangeSeconds};
  const float fade = kChangeSeconds;
  bool first = true;
  for (;;) {
    engine::SpriteRenderer* front = bg_front.Get();
    engine::SpriteRenderer* back = bg_back.Get();
    // The front showed the last image fully, so moving it behind changes nothing on screen.
    if (!first && front && back && lastChoice_ >= 0) {
      front->color = kClearWhite;
      back->sprite = all_bgs[static_cast<size_t>(lastChoice_)];
    }
    first = false;
    lastChoice_ = engine::Random::Range(random_, 0, kImageCount - 1);
    if (front) {
      front->sprite = all_bgs[static_cast<size_t>(lastChoice_)];
      front->color = kClearWhite;
    }
    // The fade in, eased as a tween's default; stepped here because a renderer tween
    // allocates its liveness check each time, and this runs every 2 s for a whole game.
    for (float t = 0; t < fade;) {
      co_await engine::WaitNextFrame{};
      t += engine::Time::deltaTime();
      if (engine::SpriteRenderer* layer = bg_front.Get())
        layer->color.a = engine::ApplyEase(engine::Ease::OutQuad, t / fade);
    }
  }
}

bool BgController::CallMethod(std::string_view method) {
  if (method != "ResetBgPos") return false;
  ResetBgPos();
  return true;
}

void BgController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(bg_back);
  map.Remap(bg_front);
}

}  // namespace orbit
