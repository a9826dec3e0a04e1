#pragma once
// The rank list panel: opening unfolds the panel's body (its first child) and fills the
// column of rows from the rank list fetched at the start of the latest game, then slides
// the column in from far above; the player's own rows are red. Row i of rank_contain is
// place i + 1: child 0 its label, child 1 its score text. Entries past the last row are
// not shown; rows past the list keep what the scene gave them.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}

namespace orbit {

class RankController : public engine::Component {
  ENGINE_COMPONENT(RankController)
 public:
  static constexpr float kFoldSeconds = 0.4f;
  static constexpr float kStartY = 8445;
  static constexpr float kSlideDelay = 1;
  static constexpr float kSlideSeconds = 2;
  static constexpr int kFontSize = 60;

  engine::Ref<engine::RectTransform> rank_contain;

  void OnEnable() override;
  void OnClickClose();
  void UpdateRank();
  bool CallMethod(std::string_view method) override;
};

}  // namespace orbit
