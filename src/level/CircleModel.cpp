/*
 * Converts circle kinds to and from names through one table. Its order matches the enum values, so
 * an index doubles as a kind in both directions, and a new kind must be added at the same place in
 * both.
 */
#include "level/CircleModel.h"

#include <array>
#include <string>

#include "engine/core/Log.h"

namespace orbit {
namespace {

constexpr std::array<std::string_view, 4> kTypeNames = {"CIRCLE_1", "CIRCLE_2", "CIRCLE_3", "CIRCLE_4"};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the first argument is folded; the second must already be upper case, as the table entries
// are.
bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != upper[i]) return false;
  return true;
}

}  // namespace

CircleModel::CircleModel(engine::Vector2 position_, CircleType circleType_)
    : position(position_), circleType(circleType_) {}

CircleModel::CircleModel(engine::Vector2 position_, std::string_view typeName) : position(position_) {
  if (auto type = ParseType(typeName)) {
    circleType = *type;
    return;
  }
  engine::LogWarning("CircleModel: unknown type \"" + std::string(typeName) + "\", using CIRCLE_1");
}

std::optional<CircleModel::CircleType> CircleModel::ParseType(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (EqualsIgnoringCase(name, kTypeNames[i])) return static_cast<CircleType>(i);
  return std::nullopt;
}

std::string_view CircleModel::TypeName(CircleType type) {
  // An out-of-range value, even a negative one, becomes an index past the table and gives an empty
  // view.
  auto i = static_cast<size_t>(type);
  return i < kTypeNames.size() ? kTypeNames[i] : std::string_view{};
}

}  // namespace orbit
