#pragma once
// Scrolls the rank list's column inside its window: a drag moves it with the finger and
// lets it coast on, the wheel moves it a row and a half a notch, and it stops at the first
// row and at the list's last. Off until Enable (after the column's slide-in), so the
// slide is never fought.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}

namespace orbit {

class RankScroll : public engine::Component {
  ENGINE_COMPONENT(RankScroll)
 public:
  static constexpr float kWheelStep = 141;     // canvas units a notch: a row and a half
  static constexpr float kCoastDecay = 3.5f;   // per second: the coast's speed falls by e each 0.29 s
  static constexpr float kStopSpeed = 20;      // units a second below which a coast ends

  engine::Ref<engine::RectTransform> column;  // anchored at its top to this object's top

  // rows: how many rows the list fills; the column may go no further than its last. Off.
  void Fit(int rows, float rowStep);
  void Enable();
  void Disable();
  bool Scrolling() const { return on_; }
  // The highest anchored y the column may take: the list's last row at the window's foot.
  float MaxY() const { return maxY_; }
  // The anchored y that puts row (from 0) in the middle of the window, within the bounds.
  float CentreOn(int row) const;
  float speed() const { return speed_; }

  void Update() override;
  void OnDisable() override;

 private:
  float WindowHeight() const;
  float UnitsPerPixel() const;
  void MoveTo(float y);

  bool on_ = false;
  float maxY_ = 0;
  float rowStep_ = 0;
  bool dragging_ = false;
  int finger_ = -2;  // the touch's id, or -1 for the mouse
  float lastPixelY_ = 0;
  float speed_ = 0;  // units a second, positive moving the column up
};

}  // namespace orbit
