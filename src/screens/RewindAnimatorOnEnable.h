#pragma once
// Puts the animator on this object back in its first state, with no trigger pending,
// each time the object is shown again. A panel or prompt that a trigger animated away
// then plays its entrance afresh instead of staying on its last frame.
#include "engine/core/Component.h"

namespace orbit {

class RewindAnimatorOnEnable : public engine::Component {
  ENGINE_COMPONENT(RewindAnimatorOnEnable)
 public:
  void OnEnable() override;
};

}  // namespace orbit
