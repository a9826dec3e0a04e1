/*
 * Runs the rank panel's two pages and its folding in and out. OnEnable resets the panel to the top
 * list with the column hidden, then UpdateRank parses GameData::rank_info, paints the rows and
 * starts the slide that ends by enabling RankScroll. ShowPage swaps that column for the one
 * FillAround fills from WorldStanding::Latest, and switches the scroll to match. The tweens
 * outlive the calls that start them, so their callbacks hold a handle to the panel and test it
 * before use.
 */
#include "screens/RankController.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "progress/GameData.h"
#include "screens/RankScroll.h"
#include "screens/WorldStanding.h"
#include "vrellib/Helper.h"
#include "vrellib/RankList.h"

namespace orbit {
namespace {

// Null when the panel has no child; OnEnable then skips the unfold and OnClickClose hides the
// panel at once.
engine::GameObject* Body(const engine::Component& panel) {
  engine::Transform& root = panel.transform();
  return root.childCount() > 0 ? root.GetChild(0)->gameObject() : nullptr;
}

// Null past the row's last child or where that child has no text. The callers and Paint test for
// it, so a row with one text is still filled as far as it goes.
engine::Text* TextOf(engine::Transform& row, int index) {
  if (index >= row.childCount()) return nullptr;
  return row.GetChild(index)->gameObject()->GetComponent<engine::Text>();
}

void Paint(engine::Text* text, engine::Color color) {
  if (!text) return;
  text->color = color;
  text->fontSize = RankController::kFontSize;
}

}  // namespace

void RankController::OnEnable() {
  if (engine::GameObject* body = Body(*this)) {
    body->transform().SetLocalScale({1, 0, 1});
    // A fold left over from an earlier closing would work against the unfold started next.
    engine::Tweens::Kill(body);
    engine::Tweens::Scale(body, engine::Vector3{1, 1, 1}, kFoldSeconds);
  }
  if (engine::RectTransform* column = rank_contain.Get()) column->gameObject()->SetActive(false);
  if (RankScroll* s = scroll.Get()) s->Disable();
  showingAround_ = false;
  if (engine::RectTransform* around = around_contain.Get()) around->gameObject()->SetActive(false);
  if (engine::GameObject* page = page_btn.Get()) page->SetActive(WorldStanding::Latest().has_value());
  if (engine::Text* label = page_label.Get()) label->text = vrel::Helper::Lanugage("我的附近", "Around me");
  UpdateRank();
}

void RankController::OnClickPage() { ShowPage(!showingAround_); }

void RankController::ShowPage(bool around) {
  engine::RectTransform* aroundColumn = around_contain.Get();
  // Without a column or a standing the present page stays; going back to the top list is not held
  // up by this test.
  if (around && (!aroundColumn || !WorldStanding::Latest())) return;
  showingAround_ = around;
  // The label names the page a press leads to, not the one on show.
  if (engine::Text* label = page_label.Get())
    label->text = around ? vrel::Helper::Lanugage("前100名", "Top 100") : vrel::Helper::Lanugage("我的附近", "Around me");
  if (aroundColumn) aroundColumn->gameObject()->SetActive(around);
  if (around) FillAround();
  if (engine::RectTransform* column = rank_contain.Get()) column->gameObject()->SetActive(!around);
  // The top list's drags would scroll a column nobody sees.
  if (RankScroll* s = scroll.Get()) {
    if (around) s->Disable();
    else s->Enable();
  }
}

void RankController::FillAround() {
  engine::RectTransform* column = around_contain.Get();
  if (!column || !WorldStanding::Latest()) return;
  const std::vector<WorldStanding::Row>& around = WorldStanding::Latest()->around;
  engine::Transform& rows = column->transform();
  // Rows past the standing's entries are hidden here, unlike in the top list, and entries past the
  // last row are not read.
  for (int i = 0; i < rows.childCount(); ++i) {
    engine::Transform& row = *rows.GetChild(i);
    const bool used = i < static_cast<int>(around.size());
    row.gameObject()->SetActive(used);
    if (!used) continue;
    const WorldStanding::Row& entry = around[static_cast<size_t>(i)];
    engine::Text* label = TextOf(row, 0);
    engine::Text* score = TextOf(row, 1);
    if (label) label->text = "#" + WorldStanding::Grouped(entry.rank);
    if (score) score->text = std::to_string(entry.score);
    // The player's row is the one at the player's rank, whatever id this install goes by now.
    const engine::Color color = entry.rank == WorldStanding::Latest()->rank ? engine::Color::Red() : engine::Color::White();
    Paint(label, color);
    Paint(score, color);
  }
}

void RankController::OnClickClose() {
  engine::GameObject* body = Body(*this);
  if (!body) {
    gameObject()->SetActive(false);
    return;
  }
  body->transform().SetLocalScale({1, 1, 1});
  // An unfold still running would pull the y scale back to 1 while this fold takes it to 0.
  engine::Tweens::Kill(body);
  engine::Tweens::Scale(body, engine::Vector3{1, 0, 1}, kFoldSeconds).OnComplete([self = Self<RankController>()] {
    if (RankController* panel = self.Get()) panel->gameObject()->SetActive(false);
  });
}

void RankController::UpdateRank() {
  engine::RectTransform* column = rank_contain.Get();
  if (!column || !GameData::rank_info) return;
  engine::Transform& rows = column->transform();
  // The rows are the panel's limit: entries past the last one are not read.
  std::optional<std::vector<vrel::RankList::Entry>> list =
      vrel::RankList::Parse(*GameData::rank_info, static_cast<size_t>(rows.childCount()));
  // A list that does not parse leaves the column as it was, which after OnEnable is hidden.
  if (!list) return;
  const std::string& me = GameData::GetInstance()->GetUserId();
  int best = -1;  // the player's best row, the first in place order
  for (size_t i = 0; i < list->size(); ++i) {
    const vrel::RankList::Entry& entry = (*list)[i];
    if (best < 0 && entry.id == me) best = static_cast<int>(i);
    engine::Transform& row = *rows.GetChild(static_cast<int>(i));
    engine::Text* label = TextOf(row, 0);
    engine::Text* score = TextOf(row, 1);
    if (score) score->text = std::to_string(entry.score);
    const engine::Color color = entry.id == me ? engine::Color::Red() : engine::Color::White();
    Paint(label, color);
    Paint(score, color);
  }
  // A slide still running from an earlier opening would fight the new one.
  engine::Tweens::Kill(column->gameObject());
  column->anchoredPosition.y = kStartY;
  column->gameObject()->SetActive(true);
  float endY = 0;
  RankScroll* s = scroll.Get();
  if (s && rows.childCount() > 0) {
    // The step comes from the whole column, not from the filled rows: 9400 units over 100 rows
    // gives 94, even when the list has 10 entries. Fit has to run before CentreOn, which reads the
    // step and the limit it sets.
    s->Fit(static_cast<int>(list->size()), column->rect().height / static_cast<float>(rows.childCount()));
    if (best >= 0) endY = s->CentreOn(best);
  }
  engine::UiTweens::AnchorPosY(column, endY, kSlideSeconds)
      .SetDelay(kSlideDelay)
      .OnComplete([self = Self<RankController>()] {
        if (RankController* panel = self.Get())
          if (RankScroll* sc = panel->scroll.Get()) sc->Enable();
      });
}

// Calls a method by its name; an unknown name does nothing and returns false.
bool RankController::CallMethod(std::string_view method) {
  if (method == "OnClickClose") OnClickClose();
  else if (method == "UpdateRank") UpdateRank();
  else if (method == "OnClickPage") OnClickPage();
  else return false;
  return true;
}

}  // namespace orbit
