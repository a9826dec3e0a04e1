/*
 * Keeps the player's progress, score total and chosen plane in memory and writes changes through
 * to the stored settings. Init loads the figures, and AddProgress puts a game's score into both
 * totals with saturating sums. The unlock checks and notices all go through UnlockLevel, so planes
 * and environments open at the same levels that are announced.
 */
#include "progress/GameData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/services/HostPlatform.h"
#include "engine/core/Log.h"
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"

namespace orbit {
namespace {

// Stored totals are used as found, whatever their size: add without wrapping round.
int SaturatingAdd(int a, int b) {
  // Two ints always fit a 64-bit sum, so the clamp sees the true value before it is narrowed.
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  sum = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(sum);
}

}  // namespace

bool GameData::is_china = engine::HostPlatform::IsAndroid();

GameData* GameData::GetInstance() { return InitialisedInstance(); }

void GameData::Init() {
  user_id_ = vrel::GameData::LoadUserId();
  engine::Log("user_id~~~~" + user_id_);
  progress_ = vrel::GameIO::GetInt(progress_key, 0);
  all_score_ = vrel::GameIO::GetInt(all_score_key, 0);
  choose_plane_ = vrel::GameIO::GetInt(choose_key, kDefaultPlane);
}

void GameData::SetChoosePlane(int id) {
  choose_plane_ = id;
  vrel::GameIO::SetInt(choose_key, id);
  vrel::GameIO::Save();
}

int GameData::ProgressLevel() {
  // Counts from 1 on the score total: 250 gives 250 / 100 + 1 = 3. UnlockLevel counts from 0 on
  // the progress instead.
  progress_level_ = all_score_ / PER_LEVEL + 1;
  return progress_level_;
}

void GameData::AddProgress(int score) {
  all_score_ = SaturatingAdd(all_score_, score);
  progress_level_ = all_score_ / PER_LEVEL + 1;
  // Holds the score as given, even if the totals stop at the int limit.
  delta_progress_ = score;
  progress_ = SaturatingAdd(progress_, delta_progress_);
  vrel::GameIO::SetInt(progress_key, progress_);
  vrel::GameIO::SetInt(all_score_key, all_score_);
  vrel::GameIO::Save();
}

int GameData::UnlockLevel(int progress) { return progress / PER_LEVEL; }

bool GameData::IsPlaneSelectable(int index) const {
  // Plane index 0 is open at progress 0; index 5 needs level 5, which is 500 points.
  return index >= 0 && index < kPlaneCount && UnlockLevel(progress_) >= index;
}

bool GameData::IsEnvironmentSelectable(int index) const {
  // Index 0 needs level 5 (500 points), index 4 level 9 (900 points).
  return index >= 0 && index < kEnvironmentCount && UnlockLevel(progress_) >= index + kFirstEnvironmentLevel;
}

std::vector<std::string> GameData::UnlockNotices(int oldProgress, int newProgress) {
  std::vector<std::string> notices;
  // Levels past the last environment say nothing, so a huge total costs no loop.
  const int last = std::min(UnlockLevel(newProgress), kLastNoticeLevel);
  // The old level was announced before, so the loop starts one above it, and at 1 or higher even
  // for a negative old progress. Going from 450 to 720 covers levels 5, 6 and 7: one plane notice,
  // then two environment notices.
  for (int level = std::max(UnlockLevel(oldProgress) + 1, 1); level <= last; ++level)
    notices.emplace_back(level <= kLastPlaneLevel ? kPlaneNotice : kEnvironmentNotice);
  return notices;
}

}  // namespace orbit
