#pragma once
// Keeps the record of every game of the scene, from the change to Playing to the change to
// Failed, and hands each finished one to `onGame`.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "replay/GameRecord.h"

namespace orbit {

class ReplayRecorder : public engine::Component {
  ENGINE_COMPONENT(ReplayRecorder)
 public:
  std::function<void(const GameRecord&)> onGame;

  // The game being recorded; none between games.
  const std::optional<GameRecord>& current() const { return game_; }

  void Start() override;
  void Update() override;

 private:
  void OnGameState(GameManager::State s);
  void OnMoment(ArrowController::Moment m, int32_t value);
  void Open();
  // Adds this frame's time once; false in the frame the game began (nothing of it is replayed).
  bool CatchUp();
  uint32_t ThisFrame() const { return static_cast<uint32_t>(game_->frameTimes.size() - 1); }

  std::optional<GameRecord> game_;
  uint64_t lastFrame_ = 0;
  float lastScale_ = 1;
};

}  // namespace orbit
