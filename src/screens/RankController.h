#pragma once
// The rank list panel: opening unfolds the panel's body (its first child) and fills the
// column of rows from the newest rank list the game has, then slides the column in from
// far above to where the player's best row sits mid-window (the top when not listed); the
// player's own rows are red. After the slide the column scrolls (RankScroll). Row i of
// rank_contain is place i + 1: child 0 its label, child 1 its score text. Entries past the
// last row are not shown; rows past the list keep what the scene gave them.
// A second page, "Around me", shows the player's standing (the rows around the player's
// place, the player's row red) in around_contain; its button shows only once the server has
// told a standing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}

namespace orbit {

class RankScroll;

class RankController : public engine::Component {
  ENGINE_COMPONENT(RankController)
 public:
  static constexpr float kFoldSeconds = 0.4f;
  static constexpr float kStartY = 8445;
  static constexpr float kSlideDelay = 1;
  static constexpr float kSlideSeconds = 2;
  static constexpr int kFontSize = 60;

  engine::Ref<engine::RectTransform> rank_contain;
  engine::Ref<RankScroll> scroll;  // on the column's window; none: the column stays put
  engine::Ref<engine::RectTransform> around_contain;  // rows like rank_contain's, labels "#N"
  engine::Ref<engine::GameObject> page_btn;
  engine::Ref<engine::Text> page_label;

  void OnEnable() override;
  void OnClickClose();
  void UpdateRank();
  // Between the top list and the rows around the player.
  void OnClickPage();
  bool ShowingAround() const { return showingAround_; }
  bool CallMethod(std::string_view method) override;

 private:
  void ShowPage(bool around);
  void FillAround();
  bool showingAround_ = false;
};

}  // namespace orbit
