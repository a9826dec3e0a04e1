/*
 * Echoes an object as faint copies that scale and fade out one after another, and draws
 * short-lived lines. ShadowEffect checks its input and starts the copies with staggered delays,
 * while CreateShaodwEffect sets up and tweens each one. The container doubles as the pool: a
 * finished copy stays there switched off, and FindEffect picks it up by name for a later pulse.
 */
#include "vrellib/Helper.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTweens.h"

namespace vrel {

// Only an inactive child counts as free, since a copy stays active from its setup until its scale
// tween ends, delay included. Null means a new copy is needed.
engine::GameObject* Helper::FindEffect(engine::GameObject* effect_contain, const std::string& name) {
  for (engine::GameObject* child : effect_contain->transform().children())
    if (!child->activeSelf() && child->name() == name) return child;
  return nullptr;
}

void Helper::CreateShaodwEffect(engine::GameObject* tran, engine::GameObject* effect_contain, float delay_time,
                                float final_scale, float animation_time) {
  engine::Engine& e = tran->engine();
  auto* sourceImage = tran->GetComponent<engine::UiImage>();
  auto* sourceRect = tran->GetComponent<engine::RectTransform>();
  engine::GameObject* copy = FindEffect(effect_contain, tran->name());
  if (!copy) {
    copy = e.CreateGameObject(tran->name(), effect_contain);
    auto* rect = copy->AddComponent<engine::RectTransform>();
    auto* image = copy->AddComponent<engine::UiImage>();
    if (sourceImage) image->sprite = sourceImage->sprite;
    if (sourceRect) {
      rect->anchoredPosition = sourceRect->anchoredPosition;
      rect->sizeDelta = sourceRect->sizeDelta;
    }
    copy->transform().SetLocalScale(tran->transform().localScale());
  }
  copy->SetActive(true);
  // The copy shows the picture only, never a label: a label below it goes, and a text on the
  // copy's own object is only switched off (deactivating that object would hide the pulse).
  for (engine::Text* label : copy->GetComponentsInChildren<engine::Text>()) {
    if (label->gameObject() == copy) label->SetEnabled(false);
    else label->gameObject()->SetActive(false);
  }
  copy->transform().SetParent(&effect_contain->transform());
  // A reused copy still has the end scale of its last run, so the start is set again from the
  // source. With a source scale of 2 and final_scale 1.5, the copy goes from 2.4 to 3.
  const engine::Vector3 scale = tran->transform().localScale();
  copy->transform().SetLocalScale(scale * 1.2f);
  auto* copyRect = copy->GetComponent<engine::RectTransform>();
  if (copyRect && sourceRect) copyRect->SetPosition(sourceRect->position());
  else copy->transform().SetPosition(tran->transform().position());

  if (auto* image = copy->GetComponent<engine::UiImage>()) {
    // The last fade left a reused copy at alpha 0, so the colour is taken afresh: a source alpha
    // of 0.5 starts the copy at 0.15.
    engine::Color c = sourceImage ? sourceImage->color : engine::Color::White();
    c.a *= 0.3f;
    image->color = c;
    engine::UiTweens::Fade(image, 0, animation_time).SetDelay(delay_time);
    // The copy lies over the source and must not catch pointer hits meant for it.
    image->raycastTarget = false;
  } else if (auto* sprite = copy->GetComponent<engine::SpriteRenderer>()) {
    auto* sourceSprite = tran->GetComponent<engine::SpriteRenderer>();
    engine::Color c = sourceSprite ? sourceSprite->color : engine::Color::White();
    c.a *= 0.3f;
    sprite->color = c;
    engine::Tweens::Fade(sprite, 0, animation_time).SetDelay(delay_time);
    if (sourceSprite) sprite->sortingOrder = sourceSprite->sortingOrder - 1;
  }
  // The callback holds a handle, not the raw pointer, because the copy may be destroyed before the
  // tween ends.
  engine::Ref<engine::GameObject> done = copy->Self();
  engine::Tweens::Scale(copy, scale * final_scale, animation_time)
      .SetEase(engine::Ease::Linear)
      .SetDelay(delay_time)
      .OnComplete([done] {
        if (engine::GameObject* g = done.Get()) g->SetActive(false);
      });
}

void Helper::ShadowEffect(engine::GameObject* tran, engine::GameObject* effect_contain, float final_scale,
                          float fade_time, int count) {
  if (!tran || !effect_contain) {
    engine::LogWarning("Helper ShadowEffect without a source or a container");
    return;
  }
  if (!engine::Engine::Current()) return;
  // With fade_time 1 and count 4 the delays are 0, 0.25, 0.5 and 0.75. A count of zero or less
  // skips the loop and its division.
  for (int i = 0; i < count; ++i)
    CreateShaodwEffect(tran, effect_contain, fade_time / static_cast<float>(count) * static_cast<float>(i),
                       final_scale, fade_time);
}

// The material is ignored. The object is destroyed after duration, so the returned pointer must
// not be used beyond that.
engine::GameObject* Helper::DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color,
                                     std::shared_ptr<engine::Material> /*_material*/, float duration) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    engine::LogError("Helper no engine for DrawLine");
    return nullptr;
  }
  engine::GameObject* go = e->CreateGameObject("Line");
  go->transform().SetPosition(start);
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->startColor = line->endColor = color;
  line->startWidth = line->endWidth = 0.1f;
  line->SetPositionCount(2);
  line->SetPosition(0, start);
  line->SetPosition(1, end);
  e->Destroy(go, duration);
  return go;
}

}  // namespace vrel
