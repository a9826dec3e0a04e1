/*
 * Resets the animator's triggers and plays its starting state on each enable; without an animator
 * or states it does nothing.
 */
#include "screens/RewindAnimatorOnEnable.h"

#include "engine/render/Animator.h"
#include "engine/core/GameObject.h"

namespace orbit {

void RewindAnimatorOnEnable::OnEnable() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator || animator->states.empty()) return;
  // Cleared before Play, so a trigger left over from the last showing cannot lead straight out of
  // the state again.
  for (const engine::AnimatorTransition& t : animator->transitions) animator->ResetTrigger(t.trigger);
  // Without a named default the first state is used; the check above guarantees there is one.
  animator->Play(animator->defaultState.empty() ? animator->states.front().name : animator->defaultState);
}

}  // namespace orbit
