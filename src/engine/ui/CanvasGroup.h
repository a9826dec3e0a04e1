#pragma once
// Settings for a whole UI subtree (this object and everything below): an alpha multiplier
// (screens fade panels with it), whether its selectables can be used and whether its
// graphics catch the pointer. ignoreParentGroups stops groups further up from counting.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups on obj make of the value passed down from its parent.
  static float FoldAlpha(const GameObject& obj, float inherited);
  static bool FoldBlocksRaycasts(const GameObject& obj, bool inherited);
  // Every enabled group from obj up to the root (or an ignoreParentGroups one) allows it.
  static bool AllowsInteraction(const GameObject& obj);
};

}  // namespace engine
