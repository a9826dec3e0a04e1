/*
 * Fills an achievements panel each time it is enabled: it reads the stored crash count, best rank
 * and best score, then ticks the rows whose goals they meet. Awake sets the goal numbers that
 * OnEnable looks up by row. Opening and closing scale the first child sideways, and the panel
 * itself goes inactive when the closing tween completes.
 */
#include "progress/AchieveController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"

namespace orbit {

void AchieveController::Awake() {
  condict = {{1, 100}, {2, 20}, {3, 250}, {4, 200}, {5, 5}, {6, 1000}};
}

void AchieveController::Start() { engine::Log("Start~~~~"); }

bool AchieveController::Reached(int kind, int target, int bestScore, int bestRank, int dieTimes) {
  switch (kind) {
    case kCrashes: return dieTimes >= target;
    // A smaller rank is better, so the comparison turns round: a target of 20 is met at rank 5 or
    // 20, not at 21.
    case kBestRank: return target >= bestRank;
    case kBestScore: return bestScore >= target;
    default: return false;
  }
}

std::string AchieveController::DieLine(int dieTimes) {
  return vrel::Helper::Lanugage("死亡次数:", "die:") + " " + std::to_string(dieTimes);
}

engine::GameObject* AchieveController::Body() const {
  const engine::Transform& t = gameObject()->transform();
  return t.childCount() > 0 ? t.GetChild(0)->gameObject() : nullptr;
}

void AchieveController::OnEnable() {
  // The body unfolds sideways.
  if (engine::GameObject* body = Body()) {
    body->transform().SetLocalScale({0, 1, 1});
    // Ends a tween still running on the body, so two never drive its scale at once.
    engine::Tweens::Kill(body);
    engine::Tweens::Scale(body, engine::Vector3{1, 1, 1}, kOpenSeconds);
  }
  const int dieTimes = vrel::GameIO::GetInt("die_times", 0);
  const int bestRank = vrel::GameIO::GetInt("best_rank", 100);
  const int bestScore = vrel::GameIO::GetInt(GameData::best_score_key, 0);
  if (engine::Text* line = die_text.Get()) line->text = DieLine(dieTimes);

  engine::RectTransform* rows = contain.Get();
  if (!rows) return;
  const engine::Transform& list = rows->transform();
  // The goals cover six rows; a seventh has no goal to show.
  const int count = std::min(list.childCount(), static_cast<int>(type_list.size()));
  for (int k = 0; k < count; ++k) {
    engine::Transform* row = list.GetChild(k);
    engine::Transform* first = row->childCount() > 0 ? row->GetChild(0) : nullptr;
    engine::Transform* mark = first ? first->Find(kCheckmarkName) : nullptr;
    // A row without a checkmark is passed over and the rows after it are still handled.
    if (!mark) continue;
    // Goals are keyed from 1 and rows from 0, so row 0 takes goal 1, a target of 100.
    const int target = condict.count(k + 1) ? condict.at(k + 1) : 0;
    engine::Log("index:" + std::to_string(k + 1) + " target:" + std::to_string(target));
    mark->gameObject()->SetActive(Reached(type_list[k], target, bestScore, bestRank, dieTimes));
  }
}

void AchieveController::OnClickClose() {
  engine::GameObject* body = Body();
  // With no body there is no tween to wait for, so the panel closes at once.
  if (!body) {
    gameObject()->SetActive(false);
    return;
  }
  body->transform().SetLocalScale({1, 1, 1});
  engine::Tweens::Kill(body);
  engine::Tweens::Scale(body, engine::Vector3{0, 1, 1}, kOpenSeconds)
      .OnComplete([self = gameObject()->Self()] {
        // The panel may be gone before the tween ends, hence a handle checked here instead of a
        // captured pointer.
        if (engine::GameObject* panel = self.Get()) panel->SetActive(false);
      });
}

void AchieveController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(contain);
  map.Remap(die_text);
}

}  // namespace orbit
