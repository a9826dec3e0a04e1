/*
 * Checks the particle simulation by its numbers, with no drawing. Make gives an emitter that stays
 * silent until a test calls Emit or Play, and the Harness then steps time while the test reads the
 * particles back. Settings are written before the call that uses them, because a particle takes
 * its speed, size and place at birth. The time scale is global state, so the fixture puts it back.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT leaves the test early, so a frozen clock can't leak into the
  // next test.
  void TearDown() override { Time::SetTimeScale(1); }
  ParticleSystem* Make(Vector2 at = {}) {
    GameObject* go = h.engine().CreateGameObject("sparks");
    go->transform().SetPosition(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Without this the first stepped frame could start the emitter and add particles that the test
    // did not ask for.
    ps->playOnAwake = false;
    return ps;
  }
  Harness h;
};

TEST_F(ParticleSystemTest, BurstMakesThatManyAtTheEmitterUpToThePool) {
  ParticleSystem* ps = Make({3, 4});
  ps->maxParticles = 40;
  ps->startSpeedMin = 2;
  ps->startSpeedMax = 5;
  ps->Emit(25);
  ASSERT_EQ(ps->particleCount(), 25);
  for (const auto& p : ps->particles()) {
    EXPECT_EQ(p.position, (Vector2{3, 4}));
    float speed = p.velocity.Magnitude();
    // The speed is measured back from a vector, so rounding may put it slightly outside the range.
    EXPECT_GE(speed, 2 - 1e-4f);
    EXPECT_LE(speed, 5 + 1e-4f);
  }
  // 25 are alive and the pool holds 40, so 15 of this burst fit and 10 are dropped.
  ps->Emit(25);
  EXPECT_EQ(ps->particleCount(), 40) << "the pool is full; the rest are dropped";
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifetimeIsOver) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 0.5f;
  ps->Emit(10);
  // The two checks stand a frame or more on either side of 0.5 s, so rounding in the summed frame
  // times can't decide the result.
  h.RunFrames(27);  // 0.45 s
  EXPECT_EQ(ps->particleCount(), 10);
  h.RunFrames(4);  // 0.517 s
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesThem) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 0.5f;
  ps->emissionRate = 60;
  ps->gravityModifier = 1;
  ps->Play();
  // Ten frames make the oldest particle about 0.17 s old, well short of 0.5 s, so none has died
  // and index 0 is still the same particle later.
  h.RunFrames(10);
  // Values are copied out because the comparison needs the state from before the frozen frames.
  std::vector<ParticleSystem::Particle> before(ps->particles().begin(), ps->particles().end());
  ASSERT_FALSE(before.empty());
  Time::SetTimeScale(0);
  h.RunFrames(120);  // 2 s of real time: far past their lifetime
  ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps->particles()[i].position, before[i].position);
    EXPECT_EQ(ps->particles()[i].age, before[i].age);
  }
  Time::SetTimeScale(1);
  h.Step(kFrame);
  EXPECT_NEAR(ps->particles()[0].age, before[0].age + kFrame, 1e-6f) << "and they go on afterwards";
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondWhilePlayingAndStopEndsIt) {
  ParticleSystem* ps = Make();
  ps->emissionRate = 30;
  ps->startLifetime = 10;
  // The long lifetime and large pool keep deaths and drops out of the count, so it shows emission
  // alone.
  ps->maxParticles = 1000;
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  h.RunFrames(60);
  // 60 frames are one second, hence 30; one either way allows for a fraction of a particle still
  // pending.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  int stopped = ps->particleCount();
  h.RunFrames(60);
  EXPECT_EQ(ps->particleCount(), stopped) << "stopping keeps the living ones";
}

TEST_F(ParticleSystemTest, PlayOnAwakeWaitsForSettingsWrittenAfterAddComponent) {
  auto* ps = h.engine().CreateGameObject("burst")->AddComponent<ParticleSystem>();
  ps->burstOnPlay = 12;  // written after Awake ran
  // The pool is as large as the burst, so anything emitted by rate in the same step can't raise
  // the count above 12.
  ps->maxParticles = 12;
  h.Step();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleSystemTest, SameSeedRepeatsTheSameParticles) {
  auto shoot = [&](uint32_t seed) {
    ParticleSystem* ps = Make();
    // The seed has to be set before Emit, which draws the random values.
    ps->seed = seed;
    ps->startSpeedMin = 0;
    ps->startSpeedMax = 4;
    ps->startSizeMin = 0.1f;
    ps->startSizeMax = 0.5f;
    ps->Emit(8);
    return std::vector<ParticleSystem::Particle>(ps->particles().begin(), ps->particles().end());
  };
  auto a = shoot(7), b = shoot(7), c = shoot(8);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(a[i].size, b[i].size);
  }
  EXPECT_NE(a[0].velocity, c[0].velocity);
}

TEST_F(ParticleSystemTest, ParticlesStayInTheWorldWhenTheEmitterMovesAndGravityPullsThemDown) {
  ParticleSystem* ps = Make({1, 1});
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->gravityModifier = 1;
  ps->startLifetime = 5;
  ps->Emit(1);
  ps->transform().SetPosition({-3, 2});
  // 30 frames are 0.5 s. Adding gravity frame by frame differs from the exact fall by about 0.04,
  // which the tolerance below covers.
  h.RunFrames(30);
  Vector2 p = ps->particles()[0].position;
  EXPECT_FLOAT_EQ(p.x, 1);
  // Half a second of fall: 0.5 g t² = 1.23, stepped per frame.
  EXPECT_NEAR(p.y, 1 - 0.5f * ParticleSystem::kGravity * 0.25f, 0.06f);
}

TEST_F(ParticleSystemTest, CircleShapeBornInsideTheRadiusMovingOutward) {
  ParticleSystem* ps = Make({2, 0});
  ps->shape = ParticleSystem::Shape::Circle;
  ps->shapeRadius = 1.5f;
  ps->Emit(50);
  float farthest = 0;
  for (const auto& p : ps->particles()) {
    Vector2 out = p.position - Vector2{2, 0};
    farthest = std::max(farthest, out.Magnitude());
    EXPECT_LE(out.Magnitude(), 1.5f + 1e-4f);
    // A dot product that isn't negative means the velocity points no more than 90 degrees away
    // from the outward direction.
    EXPECT_GE(Vector2::Dot(out, p.velocity), -1e-4f);
  }
  EXPECT_GT(farthest, 0.5f) << "spread over the disc, not all at the centre";
}

TEST_F(ParticleSystemTest, CopyTakesTheSettingsButNoneOfTheParticles) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 7;
  ps->startLifetime = 3;
  ps->Emit(5);
  GameObject* copy = h.engine().Instantiate(ps->gameObject());
  auto* cps = copy->GetComponent<ParticleSystem>();
  EXPECT_EQ(cps->particleCount(), 0);
  EXPECT_EQ(cps->maxParticles, 7);
  // The copy has its own pool of 7, so 3 of these 10 are dropped and the original's 5 stay as they
  // are.
  cps->Emit(10);
  EXPECT_EQ(cps->particleCount(), 7);
  EXPECT_EQ(ps->particleCount(), 5);
}

}  // namespace
}  // namespace engine
