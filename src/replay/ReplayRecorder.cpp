/*
 * Builds a GameRecord while the game is played. Start hooks the game's state changes and the
 * arrow's moments; Open begins a record on Playing, and Failed closes it and hands it to onGame.
 * Update and both handlers go through CatchUp, so the current frame is in the record before
 * anything is numbered by it, whichever of them runs first in that frame.
 */
#include "replay/ReplayRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "play/GameStart.h"
#include "progress/GameData.h"
#include "replay/GameRecordCodec.h"

namespace orbit {

void ReplayRecorder::Start() {
  GameManager* game = GameManager::Instance();
  if (!game) {
    engine::LogWarning("replay record: no GameManager, no games recorded");
    return;
  }
  game->gameStateChangeEvent.Add(
      [self = Self<ReplayRecorder>()](GameManager::State s) {
        if (ReplayRecorder* r = self.Get()) r->OnGameState(s);
      },
      this);
  if (ArrowController* arrow = ArrowController::Instance())
    arrow->moment.Add(
        [self = Self<ReplayRecorder>()](ArrowController::Moment m, int32_t value) {
          if (ReplayRecorder* r = self.Get()) r->OnMoment(m, value);
        },
        this);
  // The first game began while the scene loaded, before this hook.
  if (game->GameState() == GameManager::State::Playing) Open();
}

void ReplayRecorder::Update() { CatchUp(); }

void ReplayRecorder::Open() {
  // Replaces a record still open, so a game that begins again without a Failed is dropped.
  game_.emplace();
  game_->seed = GameStart::Seed().value_or(0);
  game_->ticket = GameStart::Ticket();
  game_->plane = GameData::GetInstance()->ChoosePlane();
  // Marks the opening frame as already seen: CatchUp adds nothing for it and returns false while
  // frameTimes is empty.
  lastFrame_ = engine::Time::frameCount();
  lastScale_ = 1;
}

bool ReplayRecorder::CatchUp() {
  if (!game_) return false;
  const uint64_t frame = engine::Time::frameCount();
  // A second call in the same frame adds no time and just reports whether the record has a frame
  // yet.
  if (frame == lastFrame_) return !game_->frameTimes.empty();
  lastFrame_ = frame;
  // Past the longest game a record may hold it could never be replayed: keep no more of it.
  if (game_->frameTimes.size() >= GameRecordCodec::kMaxFrames) {
    engine::LogWarning("replay record: game longer than " + std::to_string(GameRecordCodec::kMaxFrames) +
                       " frames, not kept");
    game_.reset();
    return false;
  }
  // The time goes in before the scale is looked at: ThisFrame is the size less one, which would
  // wrap on an empty list.
  game_->frameTimes.push_back(engine::Time::unscaledDeltaTime());
  const float scale = engine::Time::frameTimeScale();
  if (scale != lastScale_) {
    game_->scales.push_back({ThisFrame(), scale});
    lastScale_ = scale;
  }
  return true;
}

void ReplayRecorder::OnGameState(GameManager::State s) {
  if (s == GameManager::State::Playing) {
    Open();
    return;
  }
  if (s != GameManager::State::Failed || !game_) return;
  if (CatchUp()) {
    // Moved out and reset before the call, so current() is already empty inside onGame, and a game
    // opened from there is not wiped afterwards.
    GameRecord done = std::move(*game_);
    game_.reset();
    if (onGame) onGame(done);
  } else {
    // Reached when the game failed in its opening frame or CatchUp dropped it as too long; onGame
    // is not called.
    game_.reset();
  }
}

void ReplayRecorder::OnMoment(ArrowController::Moment m, int32_t value) {
  if (!game_) return;
  const bool inGame = CatchUp();
  if (!game_) return;  // dropped as too long
  switch (m) {
    case ArrowController::Moment::ReviveOffered:
      game_->reviveOffered = true;
      return;
    case ArrowController::Moment::Skin:
      // The plane of a new game is taken when it opens.
      if (inGame) game_->planes.push_back({ThisFrame(), value});
      return;
    case ArrowController::Moment::Launch:
    case ArrowController::Moment::Revive:
      // With no frame recorded yet there is no number to give the tap or revive.
      if (!inGame) {
        engine::LogWarning("replay record: a launch or revive in the frame the game began, not kept");
        return;
      }
      (m == ArrowController::Moment::Launch ? game_->taps : game_->revives).push_back(ThisFrame());
      return;
  }
}

}  // namespace orbit
