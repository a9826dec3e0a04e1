#pragma once
// Looks ahead for the plane riding a circle: where would a tap at this point of the orbit
// take it? It casts the plane's own collider along the launch tangent through the trigger
// world, and reads what the flight meets first. The autoplay and the level validator
// decide with it; it changes nothing in the scene.
#include "engine/core/Math.h"
#include "engine/physics/TriggerTypes.h"

namespace engine {
class Collider2D;
}

namespace orbit {

class ArrowController;
class CircleController;

struct PilotShot {
  enum class Outcome { Lands, Crashes, Leaves };  // Leaves: meets nothing within reach

  Outcome outcome = Outcome::Leaves;
  engine::Collider2D* hit = nullptr;   // the circle or obstacle met first
  CircleController* circle = nullptr;  // set when it lands
  float distance = 0;                  // flown up to the contact
  bool clockwise = false;              // the sense the landed circle is then ridden in
  engine::Transform2D start{};         // the plane's pose at the launch
  engine::Vector2 direction{};         // unit launch direction
};

class Pilot {
 public:
  // How far a look-ahead reaches.
  float maxDistance = 20;
  // A landing worth taking: a circle whose centre is this much higher than the ridden one,
  // and no higher than a player sees from there.
  float minRise = 0.5f;
  float maxRise = 9;
  // A tap is taken only where the orbit this far before and after lands on the same circle
  // too (radians, 1.5 degrees), so a shot never rides the edge of a gap.
  float angleTolerance = 0.0261799f;
  // An obstacle this much past the landing point could be met in the same physics step as
  // the circle, on top of the plane's travel in a step.
  float stepMargin = 0.05f;

  // The flight of a tap with the plane at orbit angle `angle` (radians) on `ridden`, riding
  // in the given sense, for a plane of collider `planeShape` flying at `speed`.
  PilotShot Predict(const engine::TriggerShape& planeShape, const CircleController& ridden, float angle,
                    bool clockwise, float speed) const;
  // The flight of a tap now; Leaves when the plane rides no circle or cannot launch.
  PilotShot PredictNow(const ArrowController& arrow) const;
  // Whether the shot lands on a circle above `ridden` within reach.
  bool Takes(const PilotShot& shot, const CircleController& ridden) const;
  // Takes, and the orbit angleTolerance before and after lands on the same circle.
  bool TakesAt(const engine::TriggerShape& planeShape, const CircleController& ridden, float angle, bool clockwise,
               float speed, PilotShot* shot = nullptr) const;
  // True when a tap now lands on a circle above before touching an obstacle.
  bool ShouldTap(const ArrowController& arrow) const;

  // Where the plane is at orbit angle `angle` on a circle of centre `centre`: the ride
  // radius is the circle's less the plane's inset, the nose along the sense of travel.
  static engine::Transform2D OrbitPose(engine::Vector2 centre, float rideRadius, float angle, bool clockwise);
  // The plane's collider shape in its local space; an empty polygon without one.
  static engine::TriggerShape PlaneShape(const ArrowController& arrow);

 private:
  PilotShot Cast(const engine::TriggerShape& planeShape, const engine::Transform2D& start, engine::Vector2 direction,
                 const CircleController& ridden, float speed) const;
};

}  // namespace orbit
