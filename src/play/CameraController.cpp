/*
 * Each late frame the camera eases towards the height of the ridden circle, or of a plane outside
 * the borders, and both background layers are placed along with it. Two coroutines run beside
 * that: an endless colour blend begun in Start, and a shake begun on request. The shake moves the
 * same transform as the follow step, so it has to take the follow's height into account. The shake
 * offsets and the choice of first colour draw from one shared generator.
 */
#include "play/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/GameStart.h"

namespace orbit {
namespace {

constexpr engine::Color Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

// t between 0 and 2 runs 0 .. 1 .. 0.
float PingPong(float t, float length) {
  // With length 1, t = 1.3 gives 1 - |1.3 - 1| = 0.7. fmod keeps the sign of t, so a negative
  // remainder is shifted up by one period.
  float m = std::fmod(t, 2 * length);
  if (m < 0) m += 2 * length;
  return length - std::fabs(m - length);
}

// Changes y alone. The clamp stops a long frame from overshooting: rate 6 with dt 0.2 gives 1.2,
// which lands exactly on the target.
engine::Vector3 TowardsY(engine::Vector3 c, float y, float t) {
  return engine::Vector3::Lerp(c, {c.x, y, c.z}, engine::Clamp01(t));
}

}  // namespace

const std::array<engine::Color, CameraController::kColorCount> CameraController::kColors = {
    Rgb(189, 38, 27),  Rgb(242, 110, 55), Rgb(209, 188, 49), Rgb(52, 123, 36),  Rgb(66, 187, 249),
    Rgb(75, 85, 222),  Rgb(144, 40, 193), Rgb(222, 84, 170), Rgb(249, 89, 132)};

// Start and ChangeColor both call this; the flag keeps the second call from restarting the
// sequence.
void CameraController::SeedOnce() {
  if (seeded_) return;
  seeded_ = true;
  uint32_t s = seed;
  // Unset, it comes from the run's seed sequence (the clock when the run has no seed).
  if (s == 0) s = engine::Random::NextSeed();
  random_.seed(s);
}

void CameraController::SetClearColor(engine::Color c) {
  if (engine::Camera* camera = engine::Camera::main()) camera->backgroundColor = c;
}

// Draws points in the enclosing cube until one lies in the ball, which keeps the spread even.
// (0.9, 0.9, 0) has a squared length of 1.62 and is drawn again; about half the draws pass.
engine::Vector3 CameraController::InsideUnitSphere() {
  std::uniform_real_distribution<float> axis(-1.f, 1.f);
  for (;;) {
    engine::Vector3 p{axis(random_), axis(random_), axis(random_)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
  }
}

void CameraController::Start() {
  SeedOnce();
  StartCoroutine(ChangeColor(std::vector<engine::Color>(kColors.begin(), kColors.end())));
}

void CameraController::LateUpdate() {
  ArrowController* plane = arrow.Get();
  if (!plane) return;
  engine::Transform& t = transform();
  engine::Vector3 c = t.position();
  float dt = engine::Time::deltaTime();
  auto placeBackgrounds = [](const engine::Ref<engine::SpriteRenderer>& layer, engine::Vector3 at, bool local) {
    engine::SpriteRenderer* sr = layer.Get();
    if (!sr) return;
    if (local) sr->transform().SetLocalPosition({at.x, at.y, 0});
    else sr->transform().SetPosition({at.x, at.y, 0});
  };
  CircleController* riding = plane->circle.Get();
  // An unset outOfBorder counts as inside.
  if (!riding && plane->outOfBorder.value_or(false)) {
    engine::Vector3 next = TowardsY(c, plane->transform().position().y, dt * kFlyingFollowRate);
    t.SetPosition(next);
    placeBackgrounds(bg_back, next, true);
    placeBackgrounds(bg_front, next, true);
    return;
  }
  if (!riding) return;  // flying inside the borders: the camera waits for the landing
  // Covers a share of the remaining gap, so the glide slows as it nears: speed 3 at 60 frames a
  // second closes about 5% per frame.
  engine::Vector3 next = TowardsY(c, riding->transform().position().y + offset, cameraMovingSpeed * dt);
  t.SetPosition(next);
  placeBackgrounds(bg_back, next, false);
  placeBackgrounds(bg_front, next, false);
}

void CameraController::ShakeCamera() { StartCoroutine("Shake", Shake()); }

engine::Routine CameraController::Shake() {
  // The shake moves what rides with the camera: it draws from the game's seed.
  if (seed == 0) random_.seed(GameStart::Draw());
  else SeedOnce();
  engine::Vector3 p0 = transform().position();
  // The two fields serve as the running countdown and strength, so their configured values are
  // kept here and put back after the loop.
  float d0 = shakeDuration;
  float a0 = shakeAmount;
  while (shakeDuration > 0) {
    ArrowController* plane = arrow.Get();
    // While the plane is outside, LateUpdate keeps moving the camera; without taking up its height
    // the shake would pull it back to where it began.
    if (plane && plane->outOfBorder.value_or(false)) p0.y = transform().position().y;
    transform().SetLocalPosition(p0 + InsideUnitSphere() * shakeAmount);
    shakeDuration -= engine::Time::deltaTime();
    // Applied once per frame: 0.1 falls to about 0.049 after 14 frames.
    shakeAmount *= kShakeFade;
    co_await engine::WaitNextFrame{};
  }
  shakeDuration = d0;
  shakeAmount = a0;
  transform().SetLocalPosition(p0);
}

engine::Routine CameraController::ChangeColor(std::vector<engine::Color> colors) {
  const int n = static_cast<int>(colors.size());
  // An empty table ends the routine before the modulo by n below.
  if (n == 0) co_return;
  SeedOnce();
  // The upper bound is left out, so the first colour is never the table's last.
  int i = n > 1 ? engine::Random::Range(random_, 0, n - 2) : 0;
  SetClearColor(colors[static_cast<size_t>(i)]);
  i = (i + 1) % n;
  co_await engine::WaitNextFrame{};
  for (;;) {
    float t = 0;
    // Adding n keeps the index from going negative: i = 0 of 9 gives 8, the last colour.
    engine::Color prev = colors[static_cast<size_t>((n + i - 1) % n)];
    engine::Color next = colors[static_cast<size_t>(i)];
    while (t <= 1) {
      t += engine::Time::deltaTime() / kBlendSeconds;
      SetClearColor(engine::Color::Lerp(prev, next, engine::Clamp01(PingPong(t, 1))));
      co_await engine::WaitNextFrame{};
    }
    i = (i + 1) % n;
    co_await engine::WaitNextFrame{};
  }
}

void CameraController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(arrow);
  map.Remap(bg_back);
  map.Remap(bg_front);
}

}  // namespace orbit
