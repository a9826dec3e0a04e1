/*
 * Stores the state, tells subscribers about real changes, and routes its own subscription to the
 * per-state hooks.
 */
#include "vrellib/BaseGameManager.h"

namespace vrel {

void BaseGameManager::GameState(State value) {
  const State old = _state;
  // Stored before the event is raised, so a handler that calls GameState() already sees the new
  // state.
  _state = value;
  if (value != old) on_game_state_change.Raise(value, old);
}

void BaseGameManager::Awake() { InitData(); }

void BaseGameManager::InitData() {
  // Drops whatever was subscribed with this object as owner, so running InitData again cannot
  // double the hook calls.
  on_game_state_change.RemoveOwner(this);
  on_game_state_change.Add([this](State state, State old_state) { OnGameStateChange(state, old_state); }, this);
}

void BaseGameManager::OnGameStateChange(State state, State /*old_state*/) {
  switch (state) {
    case State::PreStart: OnPreStart(); break;
    case State::LevelStart: OnLevelStart(); break;
    case State::LevelFail: OnLevelFail(); break;
    case State::LevelFinish: OnLevelFinish(); break;
    default: break;
  }
}

}  // namespace vrel
