// The rank queries of UIController, the live rank badge of the HUD and the refresh of the
// rank list after a game.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/LastGameRecord.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "screens/NextGameTicket.h"
#include "screens/UIController.h"
#include "screens/WorldStanding.h"
#include "services/RankAddress.h"
#include "vrellib/GameData.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

// The list goes to the log with the handler's line; a hostile server's long answer does not.
constexpr size_t kLoggedListBytes = 1024;

}  // namespace

void UIController::GetRank() {
  can_show_rank = false;
  std::optional<std::string> url = RankAddress::QueryUrl();
  if (!url) return;
  // The next game's ticket, asked for beside its list. Nothing waits for it: a game that
  // begins before it arrives plays on its own seed, unverified, and the ticket waits for the
  // game after.
  if (std::optional<engine::Routine> ticket = NextGameTicket::Ask()) StartCoroutine(std::move(*ticket));
  StartCoroutine(vrel::Helper::GetRankInfo(*url, RankAddress::kLevel, [self = Self<UIController>()](const std::string& body) {
    if (UIController* ui = self.Get()) ui->OnRankInfo(body);
  }));
}

void UIController::OnRankInfo(const std::string& body) {
  GameData::rank_info = body;
  engine::Log("GameData.rank_info:" +
              (body.size() > kLoggedListBytes ? body.substr(0, kLoggedListBytes) + "..." : body));
  can_show_rank = true;
  UpdateRank();
}

const std::optional<std::vector<vrel::RankList::Entry>>& UIController::RankEntries() {
  if (rankParsedFrom_ != GameData::rank_info) {
    rankParsedFrom_ = GameData::rank_info;
    rankEntries_ = GameData::rank_info ? vrel::RankList::Parse(*GameData::rank_info, kRankPlaces) : std::nullopt;
  }
  return rankEntries_;
}

void UIController::UpdateRank() {
  engine::Text* info = hud_rank_info.Get();
  engine::Transform* badge = info ? info->transform().parent() : nullptr;
  if (!can_show_rank) {
    if (badge) badge->gameObject()->SetActive(false);
    return;
  }
  const std::optional<std::vector<vrel::RankList::Entry>>& entries = RankEntries();
  if (!entries) return;
  ScoreManager* scores = ScoreManager::Instance();
  const int points = scores ? scores->CurrentScore() : 0;
  // A tie takes the better place; below every entry (or an empty list) is 100.
  now_rank = kRankPlaces;
  for (size_t i = 0; i < entries->size(); ++i) {
    if (points >= (*entries)[i].score) {
      now_rank = static_cast<int>(i) + 1;
      break;
    }
  }
  if (info) info->text = std::to_string(now_rank);
  if (badge) badge->gameObject()->SetActive(true);
}

void UIController::RefreshRank(int points) {
  const int refresh = ++rankRefresh_;
  std::optional<std::string> upload = RankAddress::UploadUrl();
  std::optional<std::string> query = RankAddress::QueryUrl();
  if (!upload || !query) return;
  auto grow = [self = Self<UIController>(), refresh](const std::string& body) {
    UIController* ui = self.Get();
    if (!ui || refresh != ui->rankRefresh_) return;
    // The list that holds the score just uploaded: the rank panel shows the newest one.
    GameData::rank_info = body;
    vrel::GameData::rank_info = body;
    if (engine::Button* rank = ui->rank_btn.Get())
      engine::Tweens::Scale(rank->gameObject(), 1.f, kRankButtonGrowSeconds);
    // Then the player's place among everyone, which a server without the request never gives.
    if (std::optional<engine::Routine> standing = WorldStanding::Ask([self, refresh](const WorldStanding& s) {
          UIController* at = self.Get();
          if (at && refresh == at->rankRefresh_) at->OnStanding(s);
        }))
      ui->StartCoroutine(std::move(*standing));
  };
  // The last finished game's record goes with its score, so the server can replay it.
  StartCoroutine(vrel::Helper::UpLoadRank(*upload, RankAddress::kLevel, points, LastGameRecord::Bytes(),
                                          [self = Self<UIController>(), query = *query, grow] {
                                            if (UIController* ui = self.Get())
                                              ui->StartCoroutine(vrel::Helper::GetRankInfo(query, RankAddress::kLevel, grow));
                                          }));
}

void UIController::OnStanding(const WorldStanding& standing) {
  WorldStanding::Latest() = standing;
  if (engine::Text* line = worldRankText.Get()) {
    line->text = standing.Line();
    line->gameObject()->SetActive(true);
  }
}

}  // namespace orbit
