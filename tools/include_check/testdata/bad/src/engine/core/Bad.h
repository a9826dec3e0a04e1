#pragma once
// A deliberate bad include: the engine reaching into the game.
#include <vector>
#include "engine/core/Math.h"
#include "play/Arrow.h"
