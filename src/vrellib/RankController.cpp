/*
 * Fills the rank column from the stored rank text on each enable, then slides it into view. The
 * column is hidden first and shown again only once a list has parsed, so missing or unreadable
 * data leaves it hidden. Existing row objects are filled and none are created, so entries beyond
 * the last row are not shown.
 */
#include "vrellib/RankController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "vrellib/GameData.h"
#include "vrellib/RankList.h"

namespace vrel {
namespace {

// Null for a missing holder or too few children; the callers accept that, so an incomplete row is
// skipped.
engine::Text* TextOf(engine::Transform* holder, int index) {
  if (!holder || index >= holder->childCount()) return nullptr;
  return holder->GetChild(index)->gameObject()->GetComponent<engine::Text>();
}

void Paint(engine::Text* text, engine::Color color) {
  if (!text) return;
  text->color = color;
  text->fontSize = RankController::kFontSize;
}

}  // namespace

void RankController::OnEnable() {
  if (engine::RectTransform* column = rank_contain.Get()) column->gameObject()->SetActive(false);
  UpdateRank();
}

void RankController::OnClickClose() {}

void RankController::UpdateRank() {
  engine::RectTransform* column = rank_contain.Get();
  if (!column || !GameData::rank_info) return;
  std::optional<std::vector<RankList::Entry>> list = RankList::Parse(*GameData::rank_info);
  if (!list) return;
  const std::string& me = GameData::GetInstance()->GetUserId();
  engine::Transform& rows = column->transform();
  // Over the rows, not the entries: a row past the list shows an empty place.
  for (int i = 0; i < rows.childCount(); ++i) {
    const RankList::Entry entry = i < static_cast<int>(list->size()) ? (*list)[i] : RankList::Entry{};
    engine::Transform* holder = rows.GetChild(i)->Find("contain");
    engine::Text* place = TextOf(holder, 0);
    engine::Text* score = TextOf(holder, 1);
    if (score) score->text = std::to_string(entry.score);
    // The empty test keeps a row without an id white even when the user id is empty too.
    const engine::Color color = !entry.id.empty() && entry.id == me ? engine::Color::Red() : engine::Color::White();
    Paint(place, color);
    Paint(score, color);
    if (place) place->text = "No." + std::to_string(i + 1);
  }
  // Set before activation, so the column waits out the slide delay at its start height.
  column->anchoredPosition.y = kStartY;
  column->gameObject()->SetActive(true);
  engine::UiTweens::AnchorPosY(column, 0, kSlideSeconds).SetDelay(kSlideDelay);
}

}  // namespace vrel
