/*
 * Drives a TriggerWorld directly, with no engine objects around it. Tests create fixed colliders
 * and bodies that carry colliders, step the world, and compare the events it buffered or the
 * answers of its point, ray and shape queries. Collider names travel through the world as user
 * pointers and come back in the events, where Drain turns them into text. Events stay in the
 * buffer until cleared, so a test drains between phases. Table tests build a new world for each
 * case, so no contact or layer setting leaks into the next.
 */
#include "engine/physics/TriggerWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

BoxShape Box(Vector2 size, Vector2 center = {}) { return {.center = center, .size = size}; }
CircleShape Circle(float radius) { return {.radius = radius}; }
// Rotation is in degrees: turning a 2 by 1 box by 90 makes it 1 wide and 2 high.
Transform2D At(Vector2 p, float rotation = 0, Vector2 scale = {1, 1}) {
  return {.position = p, .rotation = rotation, .scale = scale};
}

class TriggerWorldTest : public ::testing::Test {
 protected:
  struct Mover {
    BodyId body;
    ColliderId collider;
  };

  // No body is given, so the collider is a fixed one. The name is stored as a bare pointer and
  // read back later, so it must outlive the collider; string literals do.
  ColliderId Static(const char* name, const TriggerShape& shape, Transform2D t = {},
                    int layer = 0) {
    return world.CreateCollider(
        {.shape = shape, .transform = t, .layer = layer, .user = const_cast<char*>(name)});
  }
  // Collider transforms are in world space, not relative to the body. Passing the body's own
  // position centres the collider on it.
  Mover Moving(const char* name, const TriggerShape& shape, Vector2 position,
               Vector2 velocity = {}, int layer = 0) {
    BodyId body = world.CreateBody({.position = position, .velocity = velocity});
    ColliderId collider = world.CreateCollider({.shape = shape,
                                                .transform = At(position),
                                                .layer = layer,
                                                .user = const_cast<char*>(name),
                                                .body = body});
    return {body, collider};
  }
  // "enter a b" with the two names in alphabetical order; clears the buffer.
  Events Drain() {
    // Reads both user pointers as C strings, so every collider in the fixture's world needs a
    // name. Tests that create colliders without one look at Events() directly.
    Events out;
    for (const TriggerEvent& e : world.Events()) {
      std::string a = static_cast<const char*>(e.userA), b = static_cast<const char*>(e.userB);
      // Which collider ends up as A is not something these tests want to depend on, so the names
      // are sorted.
      if (b < a) std::swap(a, b);
      out.push_back((e.type == TriggerEventType::Enter ? "enter " : "exit ") + a + " " + b);
    }
    world.ClearEvents();
    return out;
  }

  TriggerWorld world;
};

TEST_F(TriggerWorldTest, EntersComeBeforeExitsAndEachChangeOnce) {
  // "a" has the lowest index, so ordering by pair alone would put its exit first.
  Static("a", Box({1, 1}), At({0, 0}));
  // Spans x = 0.7 to 1.7 and leaves a gap of 0.2 after a, which ends at 0.5. The plane, 0.1 to
  // each side of 0, touches only a at first.
  Static("b", Box({1, 1}), At({1.2f, 0}));
  Mover plane = Moving("plane", Box({0.2f, 0.2f}), {0, 0});
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter a plane"}));
  // The overlap has not changed, so a second step must stay silent; events mark changes, not
  // lasting contact.
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});

  // 1.2 units in one step: from inside a to inside b.
  world.SetBodyVelocity(plane.body, {1.2f / TriggerWorld::kFixedStep, 0});
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter b plane", "exit a plane"}));
  EXPECT_NEAR(world.BodyPosition(plane.body).x, 1.2f, 1e-5f);
  // The collider follows its body within the same step.
  EXPECT_NEAR(world.ColliderTransform(plane.collider).position.x, 1.2f, 1e-5f);

  world.SetBodyVelocity(plane.body, {});
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
}

TEST_F(TriggerWorldTest, EventsAccumulateUntilCleared) {
  Static("a", Box({1, 1}));
  Mover plane = Moving("plane", Circle(0.1f), {0, 0});
  world.Step(TriggerWorld::kFixedStep);
  // Moves the plane well clear of the box without draining first, so the exit joins an enter that
  // is still in the buffer.
  world.SetBodyPose(plane.body, {5, 0}, 0);
  world.Step(TriggerWorld::kFixedStep);
  ASSERT_EQ(world.Events().size(), 2u);
  EXPECT_EQ(Drain(), (Events{"enter a plane", "exit a plane"}));
  EXPECT_TRUE(world.Events().empty());
}

TEST_F(TriggerWorldTest, LayerMatrixFiltersPairs) {
  struct Case {
    int planeLayer, wallLayer;
    // Pairs to switch off before the step, given in the order in which they are passed to
    // SetLayerCollision.
    std::vector<std::pair<int, int>> off;
    bool touches;
  };
  const Case cases[] = {
      {3, 5, {}, true},
      {3, 5, {{3, 5}}, false},
      {3, 5, {{5, 3}}, false},  // symmetric
      {3, 3, {{3, 5}}, true},   // other pairs untouched
      {3, 3, {{3, 3}}, false},
      {0, 31, {{0, 30}}, true},
      {0, 31, {{31, 0}}, false},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    for (auto [x, y] : c.off) w.SetLayerCollision(x, y, false);
    EXPECT_EQ(w.LayersCollide(c.planeLayer, c.wallLayer), c.touches);
    EXPECT_EQ(w.LayersCollide(c.wallLayer, c.planeLayer), c.touches);
    // Neither collider gets a transform, so both sit at the origin and overlap. Only the layers
    // can keep them apart.
    ColliderId wall = w.CreateCollider({.shape = Box({1, 1}), .layer = c.wallLayer});
    BodyId body = w.CreateBody({});
    ColliderId plane = w.CreateCollider({.shape = Circle(0.2f), .layer = c.planeLayer, .body = body});
    w.Step(TriggerWorld::kFixedStep);
    EXPECT_EQ(w.Events().size(), c.touches ? 1u : 0u) << c.planeLayer << " " << c.wallLayer;
    EXPECT_EQ(w.IsTouching(plane, wall), c.touches);
  }
}

TEST_F(TriggerWorldTest, LayerChangesTakeEffectNextStep) {
  Static("wall", Box({1, 1}), {}, 2);
  Mover plane = Moving("plane", Circle(0.2f), {0, 0}, {}, 1);
  world.SetLayerCollision(1, 2, false);
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
  // Given as (2, 1) although it was switched off as (1, 2): both orders name the same pair.
  world.SetLayerCollision(2, 1, true);
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter plane wall"}));
  // The plane moves to a layer whose pair with the wall is then switched off, so a contact between
  // two shapes that still overlap has to end.
  world.SetColliderLayer(plane.collider, 3);
  world.SetLayerCollision(3, 2, false);
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));
}

TEST_F(TriggerWorldTest, BadLayersAreRefusedWithOneLine) {
  LogCapture log;
  // Layers run from 0 to 31, so 32 and -1 are the nearest values outside. A refused collider comes
  // back as a null id.
  EXPECT_TRUE(world.CreateCollider({.layer = 32}).IsNull());
  EXPECT_TRUE(world.CreateCollider({.layer = -1}).IsNull());
  world.SetLayerCollision(0, 40, false);
  EXPECT_EQ(log.Count(), 3);
  EXPECT_TRUE(log.Contains("TriggerWorld bad layer"));
  // The refused call left the matrix alone; in particular 40 was not clamped to 31.
  EXPECT_TRUE(world.LayersCollide(0, 31));
}

TEST_F(TriggerWorldTest, ShapesScaleWithTheirTransform) {
  struct Case {
    const char* name;
    TriggerShape shape;
    Transform2D transform;
    // World points that a query must find in the shape and points that it must not.
    std::vector<Vector2> inside, outside;
  };
  PolygonShape triangle{.points = {Vector2{0, 0}, {1, 0}, {0, 1}}, .count = 3};
  // For example, a circle of radius 0.5 scaled by (2, 0.5) has radius 1 along both axes: 0.95 is
  // in, 1.05 is out. A unit box with centre offset 0.5 scaled by 2 has its centre at x = 1 and
  // spans 0 to 2. Mirroring the triangle reverses its winding, and it must still be found on the
  // left.
  const Case cases[] = {
      {"circle takes the larger scale", Circle(0.5f), At({0, 0}, 0, {2, 0.5f}),
       {{0.95f, 0}, {0, 0.95f}}, {{1.05f, 0}, {0, 1.05f}}},
      {"rotated stretched box", Box({1, 1}), At({0, 0}, 90, {2, 1}),
       {{0, 0.95f}, {0.45f, 0}}, {{0, 1.05f}, {0.55f, 0}}},
      {"box offset scales too", Box({1, 1}, {0.5f, 0}), At({0, 0}, 0, {2, 2}),
       {{1.95f, 0}, {0.05f, 0.95f}}, {{-0.05f, 0}, {2.05f, 0}}},
      {"mirrored polygon", triangle, At({0, 0}, 0, {-1, 1}),
       {{-0.2f, 0.2f}}, {{0.2f, 0.2f}, {-0.6f, 0.6f}}},
      {"polygon moved and turned", triangle, At({3, 0}, 180, {2, 2}),
       {{2.5f, -0.5f}}, {{3.5f, 0.5f}}},
      {"flattened box is empty", Box({1, 1}), At({0, 0}, 0, {0, 1}), {}, {{0, 0}}},
      {"vanished circle is empty", Circle(1), At({0, 0}, 0, {0, 0}), {}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    ColliderId id = w.CreateCollider({.shape = c.shape, .transform = c.transform});
    // Even the shapes scaled to nothing get a live id; they exist but no point query finds them.
    ASSERT_FALSE(id.IsNull()) << c.name;
    std::vector<ColliderId> found;
    for (Vector2 p : c.inside) EXPECT_EQ(w.OverlapPoint(p, found), 1) << c.name << " " << p.x << "," << p.y;
    for (Vector2 p : c.outside) EXPECT_EQ(w.OverlapPoint(p, found), 0) << c.name << " " << p.x << "," << p.y;
  }
}

TEST_F(TriggerWorldTest, RescalingAColliderChangesWhatItTouches) {
  ColliderId wall = Static("wall", Box({1, 1}));
  Moving("plane", Circle(0.05f), {1.4f, 0});
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
  // Three times as wide, the wall reaches x = 1.5 instead of 0.5. The plane's circle starts at 1.4
  // - 0.05 = 1.35, so it is now inside.
  world.SetColliderTransform(wall, At({0, 0}, 0, {3, 1}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter plane wall"}));
  // Scaled to nothing, the wall stays in the world but is empty, which ends the contact like any
  // other separation.
  world.SetColliderTransform(wall, At({0, 0}, 0, {0, 0}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));
}

// Boxes keep their nominal size: Box2D's polygon skin is not part of the trigger test.
TEST_F(TriggerWorldTest, ShapesTouchAtTheirNominalSize) {
  struct Case {
    TriggerShape mover;
    float moverHalfWidth;
    // Distance between the facing edges; negative means overlap. At exactly 0 the shapes count as
    // touching.
    float gap;
    bool touches;
  };
  const Case cases[] = {
      {Box({1, 1}), 0.5f, 0.015f, false}, {Box({1, 1}), 0.5f, -0.005f, true},
      {Box({1, 1}), 0.5f, 0.0f, true},    {Circle(0.5f), 0.5f, 0.015f, false},
      {Circle(0.5f), 0.5f, -0.005f, true},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    ColliderId wall = w.CreateCollider({.shape = Box({1, 1}), .transform = At({0, 0})});
    // Half the wall, half the mover, then the gap: 0.5 + 0.5 + 0.015 = 1.015 for the first case.
    float x = 0.5f + c.moverHalfWidth + c.gap;
    BodyId body = w.CreateBody({.position = {x, 0}});
    ColliderId mover = w.CreateCollider({.shape = c.mover, .transform = At({x, 0}), .body = body});
    w.Step(TriggerWorld::kFixedStep);
    EXPECT_EQ(w.IsTouching(wall, mover), c.touches) << "gap " << c.gap;
  }
}

TEST_F(TriggerWorldTest, FastBodiesDoNotTunnel) {
  struct Case {
    const char* name;
    TriggerShape mover;
    Vector2 start, velocity;
  };
  // 30 units/s at 20 steps a second: 1.5 units a step past a 0.1-thick wall at y = 0.
  const Case cases[] = {
      {"circle", Circle(0.1f), {0, -1}, {0, 30}},
      {"box", Box({0.2f, 0.2f}), {0, -1}, {0, 30}},
      {"diagonal box", Box({0.2f, 0.2f}), {-0.75f, -0.75f}, {21.21f, 21.21f}},
  };
  // The first two cases go from y = -1 to 0.5 in one step, clear of the wall at both ends. The
  // diagonal one covers 21.21 * 0.05 = 1.06 on each axis and ends near y = 0.31.
  for (const Case& c : cases) {
    TriggerWorld w;
    w.CreateCollider({.shape = Box({2, 0.1f}), .user = const_cast<char*>("wall")});
    BodyId body = w.CreateBody({.position = c.start, .velocity = c.velocity});
    w.CreateCollider({.shape = c.mover, .transform = At(c.start), .body = body});
    w.Step(0.05f);
    // Only the enter is reported in the step that crosses the wall, though the body has already
    // left it by then.
    ASSERT_EQ(w.Events().size(), 1u) << c.name;
    EXPECT_EQ(w.Events()[0].type, TriggerEventType::Enter) << c.name;
    EXPECT_GT(w.BodyPosition(body).y, 0.3f) << c.name;  // ended past the wall
    w.ClearEvents();
    // This step begins past the wall and moves on, so the contact ends now. Each crossing thus
    // gives one enter and one exit, a step apart.
    w.Step(0.05f);
    ASSERT_EQ(w.Events().size(), 1u) << c.name;
    EXPECT_EQ(w.Events()[0].type, TriggerEventType::Exit) << c.name;
  }
}

TEST_F(TriggerWorldTest, SweepsAreExactAtTheSides) {
  // Passing the end of a thin wall: 0.015 clear misses, 0.005 over hits.
  for (auto [gap, touches] : {std::pair{0.015f, false}, std::pair{-0.005f, true}}) {
    TriggerWorld w;
    w.CreateCollider({.shape = Box({2, 0.1f})});
    // The wall's half width, the mover's half width, then the gap: 1.115 passes clear and 1.095
    // clips the end by 0.005.
    float x = 1.0f + 0.1f + gap;
    BodyId body = w.CreateBody({.position = {x, -1}, .velocity = {0, 30}});
    w.CreateCollider({.shape = Box({0.2f, 0.2f}), .transform = At({x, -1}), .body = body});
    w.Step(0.05f);
    EXPECT_EQ(w.Events().size(), touches ? 1u : 0u) << "gap " << gap;
  }
}

TEST_F(TriggerWorldTest, FastBodiesCrossingEachOtherMeet) {
  Moving("left", Circle(0.1f), {-1, 0}, {40, 0});
  Moving("right", Box({0.1f, 0.1f}), {1, 0}, {-40, 0});
  // Each body travels 40 * 0.05 = 2 units, so the two swap places. They are 2 apart before the
  // step and 2 apart after it; only their motion relative to each other shows the meeting.
  world.Step(0.05f);
  EXPECT_EQ(Drain(), (Events{"enter left right"}));
  world.Step(0.05f);
  EXPECT_EQ(Drain(), (Events{"exit left right"}));
}

TEST_F(TriggerWorldTest, TeleportsDoNotSweep) {
  Static("wall", Box({2, 0.1f}));
  Mover plane = Moving("plane", Circle(0.1f), {0, -1});
  world.Step(TriggerWorld::kFixedStep);
  // Lands on the far side of the wall at y = 0. The same trip made by velocity would have reported
  // an enter.
  world.SetBodyPose(plane.body, {0, 1}, 0);
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
  // A collider teleported by the caller does not sweep either.
  ColliderId gate = Static("gate", Box({2, 0.1f}), At({0, 3}));
  // Jumps from above the plane at y = 1 to below it, so a swept move would have touched it.
  world.SetColliderTransform(gate, At({0, -3}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
  // But a teleport onto a body is seen at the next step.
  world.SetColliderTransform(gate, At({0, 1}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter gate plane"}));
}

TEST_F(TriggerWorldTest, StaticCollidersNeverTriggerEachOther) {
  ColliderId a = Static("a", Box({1, 1}));
  Static("b", Box({1, 1}), At({0.5f, 0}));
  world.Step(TriggerWorld::kFixedStep);
  // The boxes overlap before and after this move. Moving a collider by hand does not make it a
  // mover, and a pair needs a body on at least one side.
  world.SetColliderTransform(a, At({0.2f, 0}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
}

TEST_F(TriggerWorldTest, DisablingATouchingColliderReportsItsExitAtOnce) {
  ColliderId wall = Static("wall", Box({1, 1}));
  Mover plane = Moving("plane", Circle(0.2f), {0, 0});
  world.Step(TriggerWorld::kFixedStep);
  Drain();

  world.SetColliderEnabled(wall, false);
  // No step has run since the wall was switched off: the exit is put in the buffer by the call
  // itself.
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));
  EXPECT_FALSE(world.IsTouching(wall, plane.collider));
  world.Step(TriggerWorld::kFixedStep);
  // The step must not report the same exit a second time.
  EXPECT_EQ(Drain(), Events{});
  std::vector<ColliderId> found;
  EXPECT_EQ(world.OverlapPoint({0, 0}, found), 1);  // only the plane

  world.SetColliderEnabled(wall, true);
  // Enabling is not the mirror image of disabling: the enter waits for the next step to find the
  // overlap.
  EXPECT_EQ(Drain(), Events{});
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"enter plane wall"}));

  // Same rule with the moving side switched off.
  world.SetColliderEnabled(plane.collider, false);
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));
}

TEST_F(TriggerWorldTest, DestroyingATouchingColliderReportsItsExitWithItsUser) {
  ColliderId wall = Static("wall", Box({1, 1}));
  Mover plane = Moving("plane", Circle(0.2f), {0, 0});
  world.Step(TriggerWorld::kFixedStep);
  Drain();
  world.DestroyCollider(wall);
  ASSERT_EQ(world.Events().size(), 1u);
  // Refers to an entry in the world's buffer, so it must not be used after Drain clears that
  // buffer.
  const TriggerEvent& e = world.Events()[0];
  EXPECT_EQ(e.type, TriggerEventType::Exit);
  // The event still carries the id and the user pointer of the destroyed wall, so a listener can
  // tell what it lost. Which side the wall is on is left open.
  EXPECT_TRUE(e.a == wall || e.b == wall);
  EXPECT_TRUE(e.a == plane.collider || e.b == plane.collider);
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), Events{});
}

TEST_F(TriggerWorldTest, DestroyedBodyLeavesStaticColliders) {
  Static("wall", Box({1, 1}));
  Mover plane = Moving("plane", Circle(0.2f), {0, 0}, {1, 0});
  world.Step(TriggerWorld::kFixedStep);
  Drain();
  world.DestroyBody(plane.body);
  EXPECT_FALSE(world.IsValid(plane.body));
  // The collider outlives its body and turns into a fixed one with a null body id. A caller that
  // wants it gone has to destroy it separately.
  ASSERT_TRUE(world.IsValid(plane.collider));
  EXPECT_TRUE(world.ColliderBody(plane.collider).IsNull());
  Vector2 left = world.ColliderTransform(plane.collider).position;
  world.Step(TriggerWorld::kFixedStep);
  EXPECT_EQ(Drain(), (Events{"exit plane wall"}));  // static against static
  // The velocity went with the body, so the step leaves the collider where it was.
  EXPECT_EQ(world.ColliderTransform(plane.collider).position, left);
}

TEST_F(TriggerWorldTest, BodyCarriesItsCollidersThroughMovesAndTurns) {
  BodyId body = world.CreateBody({.position = {1, 0}});
  // Placed in world space one unit to the right of the body, with a turn of 10 degrees of its own.
  ColliderId nose = world.CreateCollider(
      {.shape = Circle(0.1f), .transform = At({2, 0}, 10), .body = body});
  ColliderId tail = world.CreateCollider({.shape = Circle(0.1f), .transform = At({0, 0})});
  // Attaching keeps the collider where it is: the tail stays at the origin, one unit to the left
  // of the body.
  world.SetColliderBody(tail, body);
  EXPECT_EQ(world.ColliderBody(tail), body);

  world.SetBodyPose(body, {1, 0}, 90);
  // The nose's offset (1, 0) turns into (0, 1), which puts it at (1, 1), and its angle becomes 10
  // + 90 = 100. The tail's offset (-1, 0) turns into (0, -1).
  Transform2D t = world.ColliderTransform(nose);
  EXPECT_NEAR(t.position.x, 1, 1e-5f);
  EXPECT_NEAR(t.position.y, 1, 1e-5f);
  EXPECT_NEAR(t.rotation, 100, 1e-4f);
  EXPECT_NEAR(world.ColliderTransform(tail).position.y, -1, 1e-5f);

  world.SetBodyVelocity(body, {0, 10});
  // 10 * 0.1 lifts everything by 1: body to (1, 1), nose to (1, 2), tail to (1, 0). The queries
  // below look at those places.
  world.Step(0.1f);
  EXPECT_NEAR(world.BodyPosition(body).y, 1, 1e-5f);
  std::vector<ColliderId> found;
  EXPECT_EQ(world.OverlapPoint({1, 2}, found), 1);
  EXPECT_EQ(found[0], nose);
  EXPECT_EQ(world.OverlapPoint({1, 0}, found), 1);
  EXPECT_EQ(found[0], tail);

  // Colliders of one body never touch each other.
  EXPECT_TRUE(world.Events().empty());
}

TEST_F(TriggerWorldTest, DestroyedIdsStopBeingValid) {
  ColliderId first = Static("first", Box({1, 1}));
  BodyId body = world.CreateBody({});
  EXPECT_TRUE(world.IsValid(first));
  EXPECT_TRUE(world.IsValid(body));
  world.DestroyCollider(first);
  world.DestroyBody(body);
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_FALSE(world.IsValid(body));
  // A dead id gives a null user, not the pointer stored for the old collider.
  EXPECT_EQ(world.ColliderUser(first), nullptr);

  // The reused slot hands out a different id; the old one stays dead.
  ColliderId second = Static("second", Box({1, 1}));
  BodyId again = world.CreateBody({});
  // The slot index is the same but the ids differ, so an id cannot be identified by its index
  // alone.
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second, first);
  EXPECT_NE(again, body);
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_FALSE(world.IsValid(body));
  world.DestroyCollider(first);  // stale: no effect on the new collider
  // Has to be ignored as well; acting on the index alone would switch off the second collider.
  world.SetColliderEnabled(first, false);
  EXPECT_TRUE(world.IsColliderEnabled(second));
  // A default id is null and never valid.
  EXPECT_FALSE(world.IsValid(ColliderId{}));
  EXPECT_FALSE(world.IsValid(BodyId{}));
}

TEST_F(TriggerWorldTest, BadInputIsLoggedAndSkipped) {
  LogCapture log;
  float nan = std::numeric_limits<float>::quiet_NaN();
  // A zero radius, a negative side, two points, and three points on a line: each is refused with a
  // null id and one log line.
  EXPECT_TRUE(world.CreateCollider({.shape = Circle(0)}).IsNull());
  EXPECT_TRUE(world.CreateCollider({.shape = Box({1, -1})}).IsNull());
  EXPECT_TRUE(world.CreateCollider({.shape = PolygonShape{.points = {Vector2{0, 0}, {1, 0}}, .count = 2}}).IsNull());
  EXPECT_TRUE(world.CreateCollider({.shape = PolygonShape{.points = {Vector2{0, 0}, {1, 1}, {2, 2}}, .count = 3}}).IsNull());
  EXPECT_EQ(log.Count(), 4);

  ColliderId wall = Static("wall", Box({1, 1}), At({1, 0}));
  world.SetColliderTransform(wall, At({nan, 0}));
  // The refused transform leaves the old one in place.
  EXPECT_EQ(world.ColliderTransform(wall).position, (Vector2{1, 0}));
  Mover plane = Moving("plane", Circle(0.1f), {0, 0});
  world.SetBodyVelocity(plane.body, {0, nan});
  // A good velocity is set first, so a step that accepted -1 would visibly move the body.
  world.SetBodyVelocity(plane.body, {0, 1});
  world.Step(-1);
  EXPECT_EQ(world.BodyPosition(plane.body), (Vector2{0, 0}));
  std::vector<ColliderId> found;
  EXPECT_EQ(world.OverlapPoint({nan, 0}, found), 0);
  EXPECT_FALSE(world.RayCast({0, 0}, {nan, 1}));
  // Four lines from the shapes above plus one each for the transform, the velocity, the step, the
  // point query and the ray.
  EXPECT_EQ(log.Count(), 9);
}

TEST_F(TriggerWorldTest, NonConvexPolygonUsesItsHull) {
  LogCapture log;
  // The point (1, 0.5) dents the right side of a 2 by 2 square. The hull drops it and keeps the
  // four corners.
  PolygonShape dented{.points = {Vector2{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, .count = 5};
  ColliderId id = Static("dented", dented);
  ASSERT_FALSE(id.IsNull());
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("hull points 4 of 5"));
  std::vector<ColliderId> found;
  // Lies in the dent, outside the polygon as given but inside its hull.
  EXPECT_EQ(world.OverlapPoint({1.5f, 0.4f}, found), 1);
}

TEST_F(TriggerWorldTest, OverlapPointHonoursMaskFilterAndEnabled) {
  ColliderId a = Static("a", Box({2, 2}), {}, 1);
  ColliderId b = Static("b", Circle(1), {}, 2);
  ColliderId c = Static("c", Box({1, 1}), {}, 3);
  ColliderId far = Static("far", Box({1, 1}), At({5, 5}), 1);
  Mover plane = Moving("plane", Circle(0.5f), {0, 0}, {}, 4);
  std::vector<ColliderId> found;
  EXPECT_EQ(world.OverlapPoint({0.1f, 0.1f}, found), 4);
  // Hits are expected in the order in which the colliders were created.
  EXPECT_EQ(found, (std::vector<ColliderId>{a, b, c, plane.collider}));
  EXPECT_EQ(world.OverlapPoint({0, 0}, found, {.layerMask = (1u << 1) | (1u << 3)}), 2);
  // The list holds only this query's hits; the four from the call before are gone.
  EXPECT_EQ(found, (std::vector<ColliderId>{a, c}));
  QueryFilter skipB{.skip = [&](ColliderId id, void*) { return id == b; }};
  // Returning true from skip leaves a collider out, here one of four.
  EXPECT_EQ(world.OverlapPoint({0, 0}, found, skipB), 3);
  world.SetColliderEnabled(c, false);
  EXPECT_EQ(world.OverlapPoint({0, 0}, found), 3);
  EXPECT_EQ(world.OverlapPoint({0.9f, 0.9f}, found), 1);  // box corner, outside the circles
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(world.OverlapPoint({5.5f, 5.5f}, found), 1);  // the boundary counts
  EXPECT_EQ(found[0], far);
}

TEST_F(TriggerWorldTest, RayCastFindsTheFirstHit) {
  ColliderId near = Static("near", Box({1, 1}), At({2, 0}), 1);
  ColliderId farther = Static("farther", Circle(0.5f), At({4, 0}), 2);

  auto hit = world.RayCast({0, 0}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
  EXPECT_EQ(hit->user, world.ColliderUser(near));
  // The second argument is a translation, not an end point, and the fraction is a share of it: 1.5
  // / 10 = 0.15.
  EXPECT_NEAR(hit->fraction, 0.15f, 1e-5f);  // the face at 1.5, no skin
  EXPECT_NEAR(hit->point.x, 1.5f, 1e-5f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-5f);

  hit = world.RayCast({0, 0}, {10, 0}, {.layerMask = 1u << 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, farther);
  // The circle's near edge is at 4 - 0.5 = 3.5, and the mask hides the closer box.
  EXPECT_NEAR(hit->fraction, 0.35f, 1e-5f);

  QueryFilter skipNear{.skip = [&](ColliderId id, void*) { return id == near; }};
  hit = world.RayCast({0, 0}, {10, 0}, skipNear);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, farther);

  hit = world.RayCast({2, 0}, {10, 0});  // starts inside near: ignores it
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, farther);

  // Three misses: the ray stops 0.1 before the face, has no length, or passes above both shapes,
  // which reach up to 0.5.
  EXPECT_FALSE(world.RayCast({0, 0}, {1.4f, 0}));
  EXPECT_FALSE(world.RayCast({0, 0}, {0, 0}));
  EXPECT_FALSE(world.RayCast({0, 1}, {10, 0}));
  hit = world.RayCast({0, 0.49f}, {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
}

TEST_F(TriggerWorldTest, ShapeCastFindsFirstContact) {
  struct Case {
    const char* name;
    TriggerShape shape;
    Transform2D start;
    Vector2 translation;
    float fraction;  // <0: no hit
    float pointY;    // NaN where faces meet along a segment
  };
  // Marks a value that is not checked. NaN is not equal even to itself, so the loop has to ask
  // std::isnan.
  const float any = std::numeric_limits<float>::quiet_NaN();
  const float diamondTip = std::sqrt(0.5f);  // unit box turned 45 degrees
  PolygonShape dart{.points = {Vector2{0.5f, 0}, {-0.5f, 0.3f}, {-0.5f, -0.3f}}, .count = 3};
  // The target is a unit box at (3, 0): its left face at x = 2.5, top at y = 0.5.
  const Case cases[] = {
      {"circle", Circle(0.5f), At({0, 0}), {10, 0}, 0.2f, 0},
      {"box face to face", Box({1, 1}), At({0, 0}), {10, 0}, 0.2f, any},
      {"diamond tip", Box({1, 1}), At({0, 0}, 45), {10, 0}, (2.5f - diamondTip) / 10, 0},
      {"scaled circle", Circle(0.25f), At({0, 0}, 0, {2, 2}), {10, 0}, 0.2f, 0},
      {"dart nose first", dart, At({0, 0}), {5, 0}, 0.4f, 0},
      {"dart turned back", dart, At({0, 0}, 180), {5, 0}, 0.4f, any},
      {"from above", Circle(0.5f), At({3, 3}), {0, -5}, 0.4f, 0.5f},
      {"too short", Circle(0.5f), At({0, 0}), {1.9f, 0}, -1, any},
      {"passes 0.015 clear", Box({1, 1}), At({0, 1.015f}), {10, 0}, -1, any},
      {"clips 0.005", Box({1, 1}), At({0, 0.995f}), {10, 0}, 0.2f, any},
      {"moving away", Circle(0.5f), At({0, 0}), {-10, 0}, -1, any},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    ColliderId target = w.CreateCollider({.shape = Box({1, 1}), .transform = At({3, 0})});
    auto hit = w.ShapeCast(c.shape, c.start, c.translation);
    if (c.fraction < 0) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->collider, target) << c.name;
    EXPECT_NEAR(hit->fraction, c.fraction, 1e-4f) << c.name;
    // Where the shape's centre is at contact.
    Vector2 end = c.start.position + c.translation * c.fraction;
    // Sideways casts end on the target's left face at x = 2.5. The one from above touches straight
    // below its centre, so x is that of the centre.
    if (c.translation.x != 0) EXPECT_NEAR(hit->point.x, 2.5f, 2e-3f) << c.name;
    else EXPECT_NEAR(hit->point.x, end.x, 2e-3f) << c.name;
    if (!std::isnan(c.pointY)) EXPECT_NEAR(hit->point.y, c.pointY, 2e-3f) << c.name;
    // The contact point has to lie on the target, whose half height is 0.5, even where its exact
    // place along the face is left open.
    EXPECT_LE(std::abs(hit->point.y), 0.501f) << c.name;
    // The normal faces back against the motion, so its dot product with the reversed direction is
    // 1.
    Vector2 facing = c.translation.Normalized() * -1.f;
    EXPECT_NEAR(Vector2::Dot(hit->normal, facing), 1, 1e-3f) << c.name;
  }
}

TEST_F(TriggerWorldTest, ShapeCastSkipsStartOverlapsAndFiltered) {
  // Overlaps the cast's starting place, so it is passed over in all the casts below that have no
  // mask.
  Static("inside", Circle(1), At({0, 0}), 1);
  ColliderId ahead = Static("ahead", Box({1, 1}), At({3, 0}), 2);
  ColliderId beyond = Static("beyond", Box({1, 1}), At({6, 0}), 3);
  auto hit = world.ShapeCast(Circle(0.2f), At({0, 0}), {10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, ahead);
  hit = world.ShapeCast(Circle(0.2f), At({0, 0}), {10, 0}, {.layerMask = 1u << 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, beyond);
  QueryFilter skipAhead{.skip = [&](ColliderId id, void*) { return id == ahead; }};
  hit = world.ShapeCast(Circle(0.2f), At({0, 0}), {10, 0}, skipAhead);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, beyond);
  // The face at 5.5 less the radius 0.2 leaves 5.3 of 10 units.
  EXPECT_NEAR(hit->fraction, 0.53f, 1e-4f);
  world.SetColliderEnabled(beyond, false);
  // Nothing is left to hit: one collider overlaps the start, one is skipped and one is disabled.
  EXPECT_FALSE(world.ShapeCast(Circle(0.2f), At({0, 0}), {10, 0}, skipAhead));
  // No filter here, so the box ahead is in the way again; the cast misses because a shape scaled
  // to nothing has nothing to hit with.
  EXPECT_FALSE(world.ShapeCast(Circle(0.2f), At({0, 0}, 0, {0, 0}), {10, 0}));
}

}  // namespace
}  // namespace engine
