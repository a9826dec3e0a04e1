#pragma once
// Writes down the score of every finished game, in order, and counts the revives that
// ended in a landing, into records that outlive the scene: the run's exit report reads
// them after the last frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "play/GameManager.h"

namespace orbit {

class GameRecorder : public engine::Component {
  ENGINE_COMPONENT(GameRecorder)
 public:
  // Shared with whoever reads it; none records nothing.
  std::shared_ptr<std::vector<int32_t>> scores;
  std::shared_ptr<int32_t> revivesLanded;

  void Start() override;

 private:
  void OnGameState(GameManager::State s);
};

}  // namespace orbit
