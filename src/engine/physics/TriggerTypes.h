#pragma once
// Plain ids, defs and records of the trigger world. Aggregates only: set fields with
// designated initialisers, hand them to TriggerWorld.
#include <array>
#include <cstdint>
#include <functional>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

// Generation-checked handles. A default id is null; a destroyed one stops being valid
// and never aliases a later object that reuses its slot.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const ColliderId&) const = default;
};

struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

// 2D affine placement: scale first, then rotation (degrees, counter-clockwise), then position.
struct Transform2D {
  Vector2 position{};
  float rotation = 0;
  Vector2 scale{1, 1};
};

// Shapes in the collider's local space, before its transform.
struct CircleShape {
  Vector2 center{};
  float radius = 0.5f;
};

struct BoxShape {
  Vector2 center{};
  Vector2 size{1, 1};
};

constexpr int kMaxPolygonPoints = 8;

// Convex; points in any order (the world uses their hull).
struct PolygonShape {
  std::array<Vector2, kMaxPolygonPoints> points{};
  int count = 0;
};

using TriggerShape = std::variant<CircleShape, BoxShape, PolygonShape>;

constexpr int kLayerCount = 32;

struct BodyDef {
  Vector2 position{};
  float rotation = 0;
  Vector2 velocity{};
  void* user = nullptr;
};

struct ColliderDef {
  TriggerShape shape = BoxShape{};
  // World placement; when the collider belongs to a body it then rides with the body.
  Transform2D transform{};
  int layer = 0;
  bool enabled = true;
  void* user = nullptr;
  BodyId body{};
};

enum class TriggerEventType : uint8_t { Enter, Exit };

// Both sides with their user pointers, so a side that was just destroyed can still be named.
struct TriggerEvent {
  TriggerEventType type = TriggerEventType::Enter;
  ColliderId a{};
  ColliderId b{};
  void* userA = nullptr;
  void* userB = nullptr;
};

struct QueryFilter {
  uint32_t layerMask = 0xFFFFFFFFu;
  // Return true to leave a collider out of the result.
  std::function<bool(ColliderId, void* user)> skip{};
};

// First hit of a ray or shape cast: the hit point lies on the collider, the normal points
// out of it, fraction is the share of the translation travelled before contact.
struct CastHit {
  ColliderId collider{};
  void* user = nullptr;
  Vector2 point{};
  Vector2 normal{};
  float fraction = 0;
};

}  // namespace engine
