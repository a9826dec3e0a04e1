// The rank queries of UIController and the live rank badge of the HUD.
// The rank service is not in this build yet: no query is made, so no rank list ever
// arrives, can_show_rank stays false, the HUD badge stays hidden and now_rank keeps 100.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "screens/UIController.h"

namespace orbit {

void UIController::GetRank() {
  can_show_rank = false;
  engine::Log("rank: no rank service in this build, no query");
}

void UIController::UpdateRank() {
  if (can_show_rank) return;
  engine::Text* info = hud_rank_info.Get();
  engine::Transform* badge = info ? info->transform().parent() : nullptr;
  if (badge) badge->gameObject()->SetActive(false);
}

}  // namespace orbit
