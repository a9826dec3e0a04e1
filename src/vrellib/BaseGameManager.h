#pragma once
// A game state machine for level-based games: setting GameState to a new value raises
// on_game_state_change (new, old) once, and the base handler calls the hook of the state
// entered. A game derives from it and overrides the hooks.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vrel {

class BaseGameManager : public engine::Component {
  ENGINE_COMPONENT(BaseGameManager)
 public:
  enum class State : int32_t {
    None = 0, Home = 1, ModeSelect = 2, PreStart = 3, LevelStart = 4, LevelFail = 5, LevelFinish = 6
  };

  BaseGameManager() = default;
  // A copy starts without subscribers: the original's handler must not follow it.
  BaseGameManager(const BaseGameManager& o) : Component(o), _state(o._state) {}

  engine::Event<State, State> on_game_state_change;
  State _state = State::None;

  State GameState() const { return _state; }
  void GameState(State value);

  void Awake() override;
  // Subscribes OnGameStateChange exactly once, however often it runs.
  virtual void InitData();
  virtual void OnPreStart() {}
  virtual void OnLevelStart() {}
  virtual void OnLevelFinish() {}
  virtual void OnLevelFail() {}
  virtual void OnGameStateChange(State state, State old_state);
  void Start() override {}
};

}  // namespace vrel
