#pragma once
// The library's rank list component: a column of rows, row i showing "No." + (i + 1) and
// the score of place i + 1 from the library's rank store, the player's own rows in red.
// Rows past the list show 0 in white. Each row holds a child "contain" whose child 0
// carries the place text and child 1 the score text. Opening slides the column in.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}

namespace vrel {

class RankController : public engine::Component {
  ENGINE_COMPONENT(RankController)
 public:
  static constexpr float kStartY = 17165;
  static constexpr float kSlideDelay = 1;
  static constexpr float kSlideSeconds = 2;
  static constexpr int kFontSize = 60;

  engine::Ref<engine::RectTransform> rank_contain;

  void OnEnable() override;
  // For derived panels; does nothing here.
  virtual void OnClickClose();
  virtual void UpdateRank();
};

}  // namespace vrel
