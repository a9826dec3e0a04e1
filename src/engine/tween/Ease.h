#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to eased progress.
// Back and elastic curves overshoot 1 on purpose.

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
};

// Eased progress for t; t outside [0, 1] is clamped first.
float ApplyEase(Ease ease, float t);

}  // namespace engine
