#include "play/CircleRim.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "play/CircleController.h"

namespace orbit {
namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kTop = 1.5707964f;
}  // namespace

std::optional<float> CircleRim::Remaining() const {
  const engine::Animator* animator = fade_.Get();
  // The fade state is looked up by the trigger's name, so state and trigger must be named alike.
  if (!animator || !animator->IsInState(CircleController::kFadeOutTrigger)) return std::nullopt;
  return std::clamp(1.f - animator->normalizedTime(), 0.f, 1.f);
}

std::optional<float> CircleRim::SecondsLeft() const {
  std::optional<float> share = Remaining();
  const engine::Animator* animator = fade_.Get();
  if (!share || !animator) return std::nullopt;
  for (const engine::AnimatorState& state : animator->states)
    if (state.name == CircleController::kFadeOutTrigger) return *share * state.clip.length;
  return std::nullopt;
}

void CircleRim::Awake() {
  if (auto* animator = GetComponent<engine::Animator>()) fade_ = animator->Self<engine::Animator>();
  engine::Transform* child = transform().Find(kRimName);
  auto* line = child ? child->gameObject()->GetComponent<engine::LineRenderer>() : nullptr;
  if (!line) return;
  line_ = line->Self<engine::LineRenderer>();
  line->useWorldSpace = false;
  // Room for the full ring up front: a draining ring only ever uses fewer points.
  line->SetPositionCount(kSegments + 1);
  line->SetEnabled(false);
}

void CircleRim::LateUpdate() {
  engine::LineRenderer* line = line_.Get();
  if (!line) return;
  std::optional<float> share = Remaining();
  if (!share || *share <= 0) {
    if (line->enabled()) line->SetEnabled(false);
    return;
  }
  if (!line->enabled()) line->SetEnabled(true);
  Draw(*share);
}

void CircleRim::Draw(float share) {
  engine::LineRenderer* line = line_.Get();
  const int points = std::max(2, static_cast<int>(std::ceil(share * kSegments)) + 1);
  line->SetPositionCount(points);
  std::span<engine::Vector3> out = line->MutablePositions();
  // The points turn by one fixed step from the top: one rotation a point instead of a sine
  // and a cosine (the rings drew most of a replay's time), in double so 72 steps stay exact
  // to the float.
  const double step = -static_cast<double>(share * kTwoPi) / static_cast<double>(points - 1);
  const double stepCos = std::cos(step), stepSin = std::sin(step);
  double x = std::cos(static_cast<double>(kTop)), y = std::sin(static_cast<double>(kTop));
  for (int i = 0; i < points; ++i) {
    out[static_cast<size_t>(i)] = {static_cast<float>(x) * radius, static_cast<float>(y) * radius, 0};
    const double nx = x * stepCos - y * stepSin;
    y = y * stepCos + x * stepSin;
    x = nx;
  }
  // Eases into the warning colour over the last quarter.
  const float warn = std::clamp((kWarnShare - share) / kWarnShare, 0.f, 1.f);
  const engine::Color c = engine::Color::Lerp(color, warnColor, warn);
  line->startColor = c;
  line->endColor = c;
}

}  // namespace orbit
