#pragma once
// Builds the rank list panel under a canvas object: the root (UIController's RankScreen,
// with the RankController) is a backdrop whose first child "body" fills the screen and
// unfolds. The body holds a window between a title bar and a bar with the close button,
// and in it the column "rank_contain" of kRows rows, 94 units apart, row i showing place
// i + 1 ("label", then "score"); the bars are drawn over the column. On the 1280-unit
// screen the window is 955 units tall, so the column (9400) slid 8445 units up shows its
// last rows and slides down to its first ones. Built hidden.
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace orbit {

class RankPanel {
 public:
  static constexpr const char* kName = "RankScreen";
  // The live rank's 100 means "not in the list", so the list has at most 100 places.
  static constexpr int kRows = 100;
  // Rows of the "Around me" page: the player's and 5 each side.
  static constexpr int kAroundRows = 11;
  // Canvas units of the 720x1280 reference.
  static constexpr float kRowStep = 94;
  static constexpr float kRowHeight = 86;
  static constexpr float kTitleBarHeight = 200;
  static constexpr float kCloseBarHeight = 125;

  static engine::GameObject* Build(engine::Engine& engine, engine::GameObject* parent);
};

}  // namespace orbit
