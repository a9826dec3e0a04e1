#pragma once
// Asks the rank server for the next game's ticket; when it comes the next game to begin plays
// on its seed and its record carries it. Asked at start-up (so the first game has one) and
// beside each game's rank query. Nothing waits for the answer.
#include <optional>

#include "engine/core/Routine.h"

namespace orbit {

class NextGameTicket {
 public:
  // The request's routine, for a component to start; none without a rank server.
  static std::optional<engine::Routine> Ask();
};

}  // namespace orbit
