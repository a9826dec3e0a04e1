/*
 * Counts the score up through a coroutine and follows the game state: Playing resets it, Failed
 * books it as progress and compares it with the stored best. Start subscribes to those changes,
 * provided a GameManager exists by then.
 */
#include "play/ScoreManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "progress/GameData.h"

namespace orbit {

int32_t ScoreManager::BestScore() const {
  engine::Settings* store = engine::Services::Current().settings;
  return store ? store->GetInt(_bestScore, 0) : 0;
}

void ScoreManager::SetBestScore(int32_t value) {
  if (engine::Settings* store = engine::Services::Current().settings) store->SetInt(_bestScore, value);
}

void ScoreManager::SetCurrentScore(int32_t v) {
  // Equal values pass, so setting 0 over 0 at a new game still refreshes the text.
  if (v < _currentScore) return;
  _currentScore = v;
  if (engine::Text* shown = scoreText.Get()) shown->text = std::to_string(v);
}

void ScoreManager::DisplayScore(int32_t score) { StartCoroutine(UpdateScore(score)); }

engine::Routine ScoreManager::UpdateScore(int32_t score) {
  while (_currentScore < score) {
    SetCurrentScore(_currentScore + 1);
    co_await engine::WaitForSeconds{kCountStep};
  }
}

void ScoreManager::Start() {
  if (GameManager* game = GameManager::Instance())
    game->gameStateChangeEvent.Add(
        [self = Self<ScoreManager>()](GameManager::State s) {
          if (ScoreManager* scores = self.Get()) scores->OnGameStateChanged(s);
        },
        this);
}

void ScoreManager::OnGameStateChanged(GameManager::State s) {
  if (s == GameManager::State::Playing) {
    // Written directly, because SetCurrentScore refuses to go down.
    _currentScore = 0;
    newBestScore_ = false;
    SetCurrentScore(0);
  } else if (s == GameManager::State::Failed) {
    GameData::GetInstance()->AddProgress(_currentScore);
    // Compare before storing, or the new score would be measured against itself. A tie is not a
    // new best.
    newBestScore_ = _currentScore > BestScore();
    if (newBestScore_) SetBestScore(_currentScore);
  }
}

}  // namespace orbit
