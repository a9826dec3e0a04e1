#pragma once
// The score of the running game (the height of the highest landing, counted up on the
// HUD one point at a time) and the stored best score.
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "play/GameManager.h"
#include "progress/GameData.h"
#include "vrellib/Singleton.h"

namespace engine {
class Text;
}

namespace orbit {

class ScoreManager : public vrel::Singleton<ScoreManager> {
  ENGINE_COMPONENT(ScoreManager)
 public:
  static constexpr const char* _bestScore = GameData::best_score_key;
  // One point per tick while the shown score is below a landing's height.
  static constexpr float kCountStep = 0.05f;

  int32_t _currentScore = 0;
  engine::Ref<engine::Text> scoreText;

  int32_t BestScore() const;
  void SetBestScore(int32_t value);
  int32_t CurrentScore() const { return _currentScore; }
  // The game that ended last beat the stored best; false again when a game starts.
  bool NewBestScore() const { return newBestScore_; }
  // Never lowers the score; shows it on the HUD.
  void SetCurrentScore(int32_t v);

  void DisplayScore(int32_t score);
  engine::Routine UpdateScore(int32_t score);

  void Start() override;

 private:
  void OnGameStateChanged(GameManager::State s);
  bool newBestScore_ = false;
};

}  // namespace orbit
