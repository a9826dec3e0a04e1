#pragma once
// One circle of a level piece: its centre relative to the piece's origin and its kind.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace orbit {

class CircleModel {
 public:
  // Picks which of the four circle templates lays the circle out.
  enum class CircleType { CIRCLE_1 = 0, CIRCLE_2 = 1, CIRCLE_3 = 2, CIRCLE_4 = 3 };

  CircleModel(engine::Vector2 position, CircleType circleType);
  // A constructor cannot fail softly: a name that is no member gives CIRCLE_1 and one log
  // line. The level file reader checks names with ParseType and fails the file instead.
  CircleModel(engine::Vector2 position, std::string_view typeName);

  // Member names in any letter case ("circle_2" gives CIRCLE_2); nothing else matches.
  static std::optional<CircleType> ParseType(std::string_view name);
  // "CIRCLE_1" ... "CIRCLE_4", as the level file writes them.
  static std::string_view TypeName(CircleType type);

  bool operator==(const CircleModel&) const = default;

  engine::Vector2 position;
  CircleType circleType = CircleType::CIRCLE_1;
};

}  // namespace orbit
