/*
 * Subscribes to revive landings and game state changes and writes both into shared records. The
 * handlers hold a handle to the recorder, so an event raised after it is gone changes nothing.
 */
#include "play/GameRecorder.h"

#include "engine/core/Log.h"
#include "play/ArrowController.h"
#include "play/ScoreManager.h"

namespace orbit {

void GameRecorder::Start() {
  if (ArrowController* arrow = ArrowController::Instance())
    arrow->reviveLanded.Add(
        [self = Self<GameRecorder>()] {
          GameRecorder* recorder = self.Get();
          if (recorder && recorder->revivesLanded) ++*recorder->revivesLanded;
        },
        this);
  GameManager* game = GameManager::Instance();
  if (!game) {
    engine::LogWarning("game record: no GameManager, no games recorded");
    return;
  }
  game->gameStateChangeEvent.Add(
      [self = Self<GameRecorder>()](GameManager::State s) {
        if (GameRecorder* recorder = self.Get()) recorder->OnGameState(s);
      },
      this);
}

void GameRecorder::OnGameState(GameManager::State s) {
  if (s != GameManager::State::Failed || !scores) return;
  // The score that the progress and the best score take at the same change.
  ScoreManager* manager = ScoreManager::Instance();
  // Without a score manager a 0 is still written, so the list keeps one entry for each failed game
  // it was told of.
  scores->push_back(manager ? manager->CurrentScore() : 0);
}

}  // namespace orbit
