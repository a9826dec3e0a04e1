#pragma once
// The time a landed circle has left, drawn on its rim: a ring that drains clockwise from
// the top as the circle fades, and turns warm in its last quarter. Hidden while the circle
// is not fading (the start circle never does).
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class LineRenderer;
}

namespace orbit {

class CircleRim : public engine::Component {
  ENGINE_COMPONENT(CircleRim)
 public:
  static constexpr const char* kRimName = "Rim";
  // Points of the full ring; a draining one uses as many as its share needs.
  static constexpr int kSegments = 72;
  // The share left below which the ring warns.
  static constexpr float kWarnShare = 0.25f;

  // In the circle's own units: its art's rim band spans about 0.88 to 1.
  float radius = 0.94f;
  engine::Color color = engine::Color::Hex(0x6CFFB0);
  engine::Color warnColor = engine::Color::Hex(0xFF6A2A);

  // The share of the fade still to run, 1 at its start and 0 at its end; none while the
  // circle is not fading.
  std::optional<float> Remaining() const;
  // The same in seconds of game time.
  std::optional<float> SecondsLeft() const;

  void Awake() override;
  void LateUpdate() override;

 private:
  void Draw(float share);

  engine::Ref<engine::Animator> fade_;
  engine::Ref<engine::LineRenderer> line_;
};

}  // namespace orbit
