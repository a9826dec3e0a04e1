#pragma once
// What the whole game is doing; GameManager holds it and raises every change. In a header of
// its own so the screens and the bot can name a state without the rest of GameManager.
#include <cstdint>

namespace orbit {

enum class GameState : int32_t { MainScreen = 0, Playing = 1, Failed = 2, Paused = 3 };

}  // namespace orbit
