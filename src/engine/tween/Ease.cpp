/*
 * Maps linear progress to eased progress with one closed formula per curve, after clamping t.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {
// The usual overshoot of back curves (about 10 %).
constexpr float kBack = 1.70158f;
// One more than kBack, so that InBack ends at 1: kBack3 - kBack at t = 1.
constexpr float kBack3 = kBack + 1.f;
// Multiplied by 10 t in OutElastic, this makes one full swing last 0.3 of the tween.
constexpr float kElastic = 2.f * kPi / 3.f;
}  // namespace

float ApplyEase(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      float u = 1.f - t;
      return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
    }
    case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(t * kPi));
    case Ease::InBack: return kBack3 * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0, which plays InBack backwards and puts the overshoot near the end.
      float u = t - 1.f;
      return 1.f + kBack3 * u * u * u + kBack * u * u;
    }
    case Ease::OutElastic:
      // The closed form misses the endpoints by a hair; pin them so a tween lands exactly.
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * kElastic) + 1.f;
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace engine
