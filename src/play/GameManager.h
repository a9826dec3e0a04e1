#pragma once
// Holds the game state that every part follows through gameStateChangeEvent; keeps the
// screen awake, rewards finished games with achievements and hands each finished game
// to the advert component.
#include <cstdint>
#include <string_view>

#include "engine/core/Event.h"
#include "play/GameState.h"
#include "vrellib/Singleton.h"

namespace orbit {

class GameManager : public vrel::Singleton<GameManager> {
  ENGINE_COMPONENT(GameManager)
 public:
  // Qualified: the property GameState below hides the enumeration inside the class.
  using State = orbit::GameState;

  GameManager() = default;
  // A copy starts with no subscribers of its own.
  GameManager(const GameManager& o) : Singleton(o), gameState(o.gameState) {}

  engine::Event<State> gameStateChangeEvent;

  State GameState() const { return gameState; }
  // Raises gameStateChangeEvent only on a real change, on the caller's stack.
  void SetGameState(State v);

  void ShowAd();
  void PauseGame();
  void ResumeGame();

  static const char* StateName(State s);

  void Awake() override;
  void Update() override;
  // A game sent to the background waits on the pause panel for the player to come back.
  void OnApplicationPause(bool paused) override;
  bool CallMethod(std::string_view method) override;

  // Seconds between the end of a game and the advert request.
  static constexpr float kShowAdDelay = 1.5f;
  static constexpr int kGreatScore = 50;
  static constexpr int kPerfectScore = 100;

 private:
  void OnGameStateChanged(State s);
  State gameState = State::MainScreen;
};

}  // namespace orbit
