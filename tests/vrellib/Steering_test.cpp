// Steering vehicles and the coin burst built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "vrellib/BaseVehicle.h"
#include "vrellib/CoinFlyController.h"
#include "vrellib/TargetController.h"

using namespace engine;
using vrel::BaseVehicle;

namespace {

// Every vehicle here lives in one Harness with a tagged main camera. The camera sits at the origin
// and shows 8 units up and 8 down, so a pointer press has a known world position: the middle of
// the 720 x 1280 screen is (0, 0).
class Steering : public testing::Test {
 protected:
  void SetUp() override {
    auto* cam = h.engine().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 8;
  }
  // The move type and target are both set before the caller's first Step(), so the very first
  // frame already steers the right way.
  BaseVehicle* Vehicle(BaseVehicle::MoveType type, Vector2 at, Vector2 target) {
    auto* go = h.engine().CreateGameObject("vehicle");
    go->transform().SetLocalPosition({at.x, at.y, 0});
    auto* v = go->AddComponent<BaseVehicle>();
    v->moveType = type;
    v->InitTarget(target);
    return v;
  }
  Harness h;
};

TEST_F(Steering, SeekAcceleratesByAtMostTheForceAndNeverPassesTheSpeedCap) {
  BaseVehicle* v = Vehicle(BaseVehicle::MoveType::Seek, {0, 0}, {30, 40});
  h.Step();  // first frame: pose taken
  // The baseline is read only after that first frame, so each difference below spans exactly one
  // frame's change of velocity.
  Vector2 last = v->_velocity;
  for (int i = 0; i < 60; ++i) {
    h.Step();
    EXPECT_LE((v->_velocity - last).Magnitude(), v->max_force + 1e-6f) << "frame " << i;
    EXPECT_LE(v->_velocity.Magnitude(), v->MAX_SPEED + 1e-6f);
    last = v->_velocity;
  }
  // Sixty frames must be enough to reach the cap. The offset (30, 40) gives x / y = 30 / 40 =
  // 0.75, and it is far enough away that the vehicle is still under way when this is checked.
  EXPECT_NEAR(v->_velocity.Magnitude(), v->MAX_SPEED, 1e-4f);
  EXPECT_NEAR(v->_velocity.x / v->_velocity.y, 0.75f, 1e-3f) << "straight at the target";
}

TEST_F(Steering, ArriveSlowsInsideItsRadiusAndStopsAtTheTarget) {
  struct Case {
    float distance;
    float aimedSpeed;
  };
  // The aimed speed is a tenth of the distance, held at 0.1: 0.5 gives 0.05 and 0.1 gives 0.01,
  // but 2 gives 0.1 rather than 0.2.
  for (Case c : {Case{0.5f, 0.05f}, Case{2, 0.1f}, Case{0.1f, 0.01f}}) {
    BaseVehicle* v = Vehicle(BaseVehicle::MoveType::Arrive, {0, 0}, {c.distance, 0});
    v->max_force = 1;  // reach the aimed speed in one frame
    h.Step();
    EXPECT_NEAR(v->_velocity.Magnitude(), c.aimedSpeed, 1e-5f) << c.distance;
    h.engine().Destroy(v->gameObject());
  }
  // This run keeps the default max_force, so speed has to build up and fall over many frames. As
  // the aimed speed shrinks with the distance, the vehicle closes in gradually, hence small bounds
  // instead of exact equality.
  BaseVehicle* v = Vehicle(BaseVehicle::MoveType::Arrive, {-3, 1}, {2, -1});
  for (int i = 0; i < 400; ++i) h.Step();
  EXPECT_LT(Vector2::Distance(v->_position, {2, -1}), 1e-3f);
  EXPECT_LT(v->_velocity.Magnitude(), 1e-3f) << "at rest on the target";
  EXPECT_NEAR(v->transform().localPosition().x, v->_position.x, 1e-6f);
}

TEST_F(Steering, FleeRunsAwayAndAPressRetargetsEveryVehicle) {
  // The target lies to the right at x = 1, so fleeing from the origin must end at a negative x.
  BaseVehicle* flee = Vehicle(BaseVehicle::MoveType::Flee, {0, 0}, {1, 0});
  BaseVehicle* seek = Vehicle(BaseVehicle::MoveType::Seek, {3, 3}, {1, 0});
  h.RunFrames(10);
  EXPECT_LT(flee->_position.x, 0);
  // Both vehicles were given the target (1, 0), so x is the coordinate that proves the
  // retargeting; y was 0 already. The Step() between down and up gives them a frame in which the
  // press is seen.
  Input::InjectPointerDown({360, 640});  // the screen centre: world (0, 0)
  h.Step();
  Input::InjectPointerUp({360, 640});
  for (BaseVehicle* v : {flee, seek}) {
    EXPECT_NEAR(v->target->position.x, 0, 1e-3f);
    EXPECT_NEAR(v->target->position.y, 0, 1e-3f);
  }
}

TEST(Heading, FromStraightUpPositiveToTheLeftAcrossTheWrap) {
  struct Case {
    Vector2 velocity;
    float expected;
  };
  // Angles are in degrees. Straight down reads -180, and a slight lean decides the sign:
  // atan(0.01) is about 0.57, so leaning left gives 180 - 0.57 = 179.43 and leaning right gives
  // -179.43.
  const Case cases[] = {
      {{0, 1}, 0},          {{-1, 0}, 90},          {{1, 0}, -90},         {{-1, 1}, 45},
      {{0, -1}, -180},      {{-0.01f, -1}, 179.43f}, {{0.01f, -1}, -179.43f}, {{0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BaseVehicle::Heading(c.velocity), c.expected, 0.01f) << c.velocity.x << "," << c.velocity.y;
  // Zero velocity has no direction, so the orientation passed in comes back unchanged. This
  // function works in radians: left is pi / 2 here, where Heading gives 90.
  EXPECT_FLOAT_EQ(BaseVehicle::GetNewOrientation(1.5f, {0, 0}), 1.5f);
  EXPECT_NEAR(BaseVehicle::GetNewOrientation(0, {-1, 0}), kPi / 2, 1e-5f);
}

TEST_F(Steering, TheObjectTurnsToItsHeading) {
  BaseVehicle* v = Vehicle(BaseVehicle::MoveType::None, {0, 0}, {0, 0});
  // Vehicle() returns an object that is already active, so it is switched off and on to let
  // enabling take up the new origin_velocity. With MoveType::None nothing steers, and the 90
  // degrees can come only from that leftward velocity.
  v->origin_velocity = {-0.05f, 0};
  v->gameObject()->SetActive(false);
  v->gameObject()->SetActive(true);
  h.Step();
  EXPECT_NEAR(v->transform().localEulerAngles().z, 90, 1e-3f);
}

// Adds a coin template, a wallet that detects arriving coins, and the controller that launches
// them. Tests set origin_num before their first Step(), because that step fills coin_list from the
// template.
class CoinBurst : public Steering {
 protected:
  void SetUp() override {
    Steering::SetUp();
    coin = h.engine().CreateTemplate("coin");
    coin->AddComponent<BaseVehicle>()->moveType = BaseVehicle::MoveType::Seek;
    coin->AddComponent<CircleCollider2D>()->radius = 0.25f;
    coin->AddComponent<Rigidbody2D>();
    target = h.engine().CreateGameObject("wallet");
    target->transform().SetPosition({0, 6, 0});
    target->AddComponent<CircleCollider2D>()->radius = 0.5f;
    swallow = target->AddComponent<vrel::TargetController>();
    auto* go = h.engine().CreateGameObject("coins");
    flyer = go->AddComponent<vrel::CoinFlyController>();
    flyer->temp_coin = coin->Self();
    flyer->target_tran = target->Self();
  }
  // A reference may be empty, so it is tested before the object is asked whether it is active;
  // each live, active coin adds one.
  int Active() const {
    int n = 0;
    for (auto& ref : flyer->coin_list) n += ref.Get() && ref.Get()->activeSelf();
    return n;
  }
  GameObject* coin = nullptr;
  GameObject* target = nullptr;
  vrel::TargetController* swallow = nullptr;
  vrel::CoinFlyController* flyer = nullptr;
};

TEST_F(CoinBurst, AtMostSixtyCoinsAtEvenAnglesAndNoneForZero) {
  flyer->origin_num = 4;
  h.Step();
  ASSERT_EQ(flyer->coin_list.size(), 4u);
  EXPECT_EQ(Active(), 0);
  flyer->FlyCoin(4);
  const float expected[] = {0, 90, 180, 270};
  for (int i = 0; i < 4; ++i) {
    const BaseVehicle* v = flyer->coin_list[static_cast<size_t>(i)].Get()->GetComponent<BaseVehicle>();
    float deg = std::atan2(v->origin_velocity.y, v->origin_velocity.x) * kRad2Deg;
    // atan2 returns -90 for the coin expected at 270, so negative angles are turned by 360. The
    // limit is -1 rather than 0 so that a rounding error around angle 0 is not turned into nearly
    // 360.
    if (deg < -1) deg += 360;
    EXPECT_NEAR(deg, expected[i], 1e-3f);
    const float speed = v->origin_velocity.Magnitude();
    EXPECT_GE(speed, 0.3f - 1e-6f);
    EXPECT_LE(speed, 0.6f + 1e-6f);
    EXPECT_GE(v->max_force, 0.01f);
    EXPECT_LE(v->max_force, 0.1f + 1e-6f);
    EXPECT_EQ(v->_position, Vector2(0, -5));
    EXPECT_EQ(v->target->position, Vector2(0, 6));
  }
  flyer->FlyCoin(0);
  EXPECT_EQ(Active(), 4);
  // No frame has run since the first burst, so its 4 coins are still flying and none is free for
  // reuse. The 100 are cut to 60, all of them new: 4 + 60 = 64.
  flyer->FlyCoin(100);
  EXPECT_EQ(Active(), 64) << "60 more: a burst is capped";
  EXPECT_EQ(flyer->coin_list.size(), 64u) << "the list grew for the coins it lacked";
}

TEST_F(CoinBurst, ACoinThatReachesTheTargetVanishesAndIsReused) {
  flyer->origin_num = 1;
  int arrived = 0;
  swallow->on_trigger_event.Add([&] { ++arrived; });
  h.Step();
  flyer->FlyCoin(1);
  GameObject* first = flyer->coin_list[0].Get();
  EXPECT_TRUE(first->activeSelf());
  // Eight seconds must cover the flight from (0, -5) to the wallet at (0, 6). The count of exactly
  // one also shows that a coin is not reported again after it arrives.
  h.RunSeconds(8);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(first->activeSelf());
  flyer->FlyCoin(1);
  EXPECT_EQ(flyer->coin_list.size(), 1u);
  EXPECT_TRUE(first->activeSelf()) << "the same coin flies again";
}

}  // namespace
