/*
 * Turns drags, wheel notches and a fading coast into one bounded anchored y for the column. Fit
 * sets the row step and the limit, so it must run before CentreOn, which reads both, and it leaves
 * scrolling off until Enable. Update takes one source of movement a frame, a drag before the wheel
 * and the wheel before the coast, and each goes through MoveTo, which clamps to 0..maxY_.
 */
#include "screens/RankScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace orbit {

void RankScroll::Fit(int rows, float rowStep) {
  Disable();
  rowStep_ = rowStep;
  // 100 rows of 94 units in a 940-unit window give 8460. A list shorter than the window gives 0,
  // which pins the column at the top.
  maxY_ = std::max(0.f, static_cast<float>(rows) * rowStep - WindowHeight());
}

void RankScroll::Enable() {
  on_ = true;
  dragging_ = false;
  speed_ = 0;
}

void RankScroll::Disable() {
  on_ = false;
  dragging_ = false;
  speed_ = 0;
}

void RankScroll::OnDisable() { Disable(); }

float RankScroll::WindowHeight() const {
  const auto* window = GetComponent<engine::RectTransform>();
  return window ? window->rect().height : 0;
}

// Converts screen pixels to canvas units: a window 940 units high drawn over 470 pixels gives 2.
// It is 1 when there is no height to measure.
float RankScroll::UnitsPerPixel() const {
  const auto* window = GetComponent<engine::RectTransform>();
  if (!window) return 1;
  const float pixels = window->ScreenRect().height;
  return pixels > 0 ? window->rect().height / pixels : 1;
}

// With 94-unit rows and a 940-unit window, row 20 gives 20.5 * 94 - 470 = 1457.
float RankScroll::CentreOn(int row) const {
  const float y = (static_cast<float>(row) + 0.5f) * rowStep_ - WindowHeight() * 0.5f;
  return std::clamp(y, 0.f, maxY_);
}

void RankScroll::MoveTo(float y) {
  engine::RectTransform* rect = column.Get();
  if (!rect) return;
  const float bounded = std::clamp(y, 0.f, maxY_);
  if (bounded != y) speed_ = 0;  // the end stops a coast dead
  rect->anchoredPosition.y = bounded;
}

void RankScroll::Update() {
  engine::RectTransform* rect = column.Get();
  const auto* window = GetComponent<engine::RectTransform>();
  if (!on_ || !rect || !window) return;
  const float dt = engine::Time::unscaledDeltaTime();

  // The finger (or mouse) that went down in the window drags; others are ignored.
  bool held = false;
  float pixelY = 0;
  if (engine::Input::touchCount() > 0) {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      const engine::Touch t = engine::Input::GetTouch(i);
      // The touch that starts a drag also passes the next test, so its first frame moves nothing.
      if (!dragging_ && t.phase == engine::TouchPhase::Began && window->ScreenRect().Contains(t.position)) {
        dragging_ = true;
        finger_ = t.fingerId;
        lastPixelY_ = t.position.y;
      }
      if (dragging_ && t.fingerId == finger_) {
        held = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        pixelY = t.position.y;
      }
    }
  } else {
    const engine::Vector2 mouse = engine::Input::mousePosition();
    if (!dragging_ && engine::Input::GetMouseButtonDown(0) && window->ScreenRect().Contains(mouse)) {
      dragging_ = true;
      finger_ = -1;
      lastPixelY_ = mouse.y;
    }
    held = dragging_ && finger_ == -1 && engine::Input::GetMouseButton(0);
    pixelY = mouse.y;
  }

  if (dragging_) {
    // Screen y grows upwards, as the column's anchored y does: the rows follow the finger.
    const float moved = (pixelY - lastPixelY_) * UnitsPerPixel();
    lastPixelY_ = pixelY;
    if (dt > 0) speed_ = 0.5f * speed_ + 0.5f * (moved / dt);  // smoothed, so one jittery frame does not fling
    // Comes after speed_ is set, so that hitting an end can clear it and no coast follows.
    MoveTo(rect->anchoredPosition.y + moved);
    if (!held) dragging_ = false;  // lifted: the coast goes on at the drag's speed
    return;
  }

  const float notches = engine::Input::mouseScrollDelta().y;
  if (notches != 0 && window->ScreenRect().Contains(engine::Input::mousePosition())) {
    speed_ = 0;
    MoveTo(rect->anchoredPosition.y - notches * kWheelStep);  // away from the user: towards the top
    return;
  }

  if (speed_ == 0) return;
  MoveTo(rect->anchoredPosition.y + speed_ * dt);
  // The decay depends on elapsed time, so a coast fades alike at different frame rates.
  speed_ *= std::exp(-kCoastDecay * dt);
  if (std::fabs(speed_) < kStopSpeed) speed_ = 0;
}

}  // namespace orbit
