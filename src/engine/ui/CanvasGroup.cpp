/*
 * Works out what the enabled groups on an object mean for fading, pointer hits and use. The two
 * Fold methods handle one object, and the caller passes the result on to its children;
 * AllowsInteraction climbs to the root by itself.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

float CanvasGroup::FoldAlpha(const GameObject& obj, float inherited) {
  // An inherited 0.5 and a group alpha of 0.5 give 0.25, or 0.5 if the group ignores its parents.
  for (const auto& c : obj.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->IsDestroyed())
      inherited = g->ignoreParentGroups ? g->alpha : inherited * g->alpha;
  return inherited;
}

bool CanvasGroup::FoldBlocksRaycasts(const GameObject& obj, bool inherited) {
  for (const auto& c : obj.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->IsDestroyed())
      inherited = g->ignoreParentGroups ? g->blocksRaycasts : inherited && g->blocksRaycasts;
  return inherited;
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
  for (const GameObject* o = &obj; o;) {
    bool stop = false;
    for (const auto& c : o->components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->enabled() || g->IsDestroyed()) continue;
      if (!g->interactable) return false;
      // Only noted here, so the other groups on this object can still refuse.
      stop |= g->ignoreParentGroups;
    }
    if (stop) break;
    Transform* parent = o->transform().parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return true;
}

}  // namespace engine
