#pragma once
// The goals panel: the crash count line and six goals ticked from stored figures (best
// score, best world rank, crash count). It reads; it stores nothing.
#include <array>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace orbit {

class AchieveController : public engine::Component {
  ENGINE_COMPONENT(AchieveController)
 public:
  static constexpr float kOpenSeconds = 0.4f;
  static constexpr const char* kCheckmarkName = "Checkmark";
  // Goal kinds.
  static constexpr int kBestScore = 1;
  static constexpr int kBestRank = 2;  // rank 1 is the best
  static constexpr int kCrashes = 3;

  // Editor-set, in declared order.
  engine::Ref<engine::RectTransform> contain;  // the rows, in goal order
  engine::Ref<engine::Text> die_text;
  std::map<int, int> condict;                   // goal number 1..6 -> target
  std::array<int, 6> type_list{1, 2, 3, 1, 2, 3};  // goal kind by row position

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnClickClose();
  void RemapReferences(const engine::CloneMap& map) override;

  // Whether a goal of that kind and target is reached by the figures given.
  static bool Reached(int kind, int target, int bestScore, int bestRank, int dieTimes);
  // "die: 12" or "死亡次数: 12".
  static std::string DieLine(int dieTimes);

 private:
  engine::GameObject* Body() const;
};

}  // namespace orbit
