#pragma once
// The game's lasting player record: progress points that unlock planes and
// environments, the total of all scores, the chosen plane and the player id. Loaded
// from the stored settings on first use; every change is written and saved at once.
#include <optional>
#include <string>
#include <vector>

#include "vrellib/NormalSingleton.h"

namespace orbit {

class GameData : public vrel::NormalSingleton<GameData> {
 public:
  static constexpr int PER_LEVEL = 100;
  // The top of the progress scale as the screens draw it; progress grows past it.
  static constexpr int MAX_PROGRESS = 2700;
  static constexpr int MAX_LEVEL = 75;
  static constexpr const char* progress_key = "progress";
  static constexpr const char* all_score_key = "all_score";
  static constexpr const char* choose_key = "choose_plane";
  // The best score's stored key; the play code's ScoreManager keeps it, the goals read it.
  static constexpr const char* best_score_key = "BestScore";
  static constexpr int kDefaultPlane = 1;

  // Planes 1 to 6 in id order; the environments are the colour effects in value order.
  static constexpr int kPlaneCount = 6;
  static constexpr int kEnvironmentCount = 5;
  // The first environment is offered from this unlock level on.
  static constexpr int kFirstEnvironmentLevel = 5;
  // The selection screen shows its environment switch from here on.
  static constexpr int kEnvironmentListProgress = 600;
  // Levels up to this one announce a plane, the later ones up to the last an environment.
  static constexpr int kLastPlaneLevel = kPlaneCount - 1;
  // Unlock levels past the last environment announce nothing.
  static constexpr int kLastNoticeLevel = 9;
  static constexpr const char* kPlaneNotice = "Unlock A New Plane !!!";
  static constexpr const char* kEnvironmentNotice = "Unlock An Environment!!!";

  static bool is_china;
  static inline bool is_unlock_levels = true;
  // The last rank list text from the rank server; none until a reply came.
  static inline std::optional<std::string> rank_info;

  // Made and loaded on first use.
  static GameData* GetInstance();
  void Init();

  int ChoosePlane() const { return choose_plane_; }
  // Stores the plane id as given (the plane maps unknown ids to its default skin) and saves.
  void SetChoosePlane(int id);
  // all_score / 100 + 1.
  int ProgressLevel();
  // Adds a finished game's score to the progress and the total, then saves.
  void AddProgress(int score);
  int GetProgress() const { return progress_; }
  int GetDeltaProgress() const { return delta_progress_; }
  const std::string& GetUserId() const { return user_id_; }
  int GetAllScore() const { return all_score_; }

  // The unlock rule: the level is progress / PER_LEVEL.
  static int UnlockLevel(int progress);
  // index: position in the plane list (0 for plane 1).
  bool IsPlaneSelectable(int index) const;
  // index: the colour effect's value (0 Normal ... 4 Pencle).
  bool IsEnvironmentSelectable(int index) const;
  bool IsEnvironmentListReachable() const { return progress_ >= kEnvironmentListProgress; }
  // What a game that took the progress from oldProgress to newProgress announces, one
  // text per level reached, in rising order.
  static std::vector<std::string> UnlockNotices(int oldProgress, int newProgress);

 private:
  std::string user_id_;
  int progress_ = 0;
  int all_score_ = 0;
  int choose_plane_ = kDefaultPlane;
  int progress_level_ = 1;
  int delta_progress_ = 0;
};

}  // namespace orbit
