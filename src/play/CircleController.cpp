/*
 * Sizes a circle by its image, starts its fade, and takes it out of play or brings it back.
 * FadeOut only fires the animator's trigger; switching the object off is left to Recycle, which
 * can be called by name through CallMethod. Reset undoes both.
 */
#include "play/CircleController.h"

#include <string>

#include "engine/render/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "play/ArrowController.h"

namespace orbit {

// Zero stands for a missing image, and SetRadius then leaves the scale alone.
float CircleController::Radius() const {
  const engine::SpriteRenderer* image = circleImage.Get();
  return image ? image->bounds().width * 0.5f : 0.f;
}

void CircleController::SetRadius(float r) {
  float current = Radius();
  if (current <= 0) {
    engine::LogWarning("circle radius: no image on " + name());
    return;
  }
  // Scale relative to the present size, so the result holds at any starting scale.
  engine::Vector3 s = transform().localScale();
  // A radius of 2 at scale 0.5, asked to become 3, gives k = 1.5 and scale 0.75.
  float k = r / current;
  transform().SetLocalScale({s.x * k, s.y * k, 1});
}

void CircleController::FadeOut() {
  if (name() == kStartCircleName) return;
  if (engine::Animator* animator = fadeStateMachine.Get()) animator->SetTrigger(kFadeOutTrigger);
}

void CircleController::Recycle() {
  gameObject()->SetActive(false);
  ArrowController* arrow = ArrowController::Instance();
  // Only a plane still riding this circle dies with it; one that holds another circle or none is
  // unaffected.
  if (arrow && arrow->circle.Get() == this) {
    engine::Log("circle: faded away under the plane");
    arrow->SetArrowState(ArrowController::State::DEAD);
  }
}

void CircleController::Reset() {
  if (engine::SpriteRenderer* image = circleImage.Get()) image->color = engine::Color::White();
  gameObject()->SetActive(true);
  // A circle taken away mid-fade comes back still fading; start it over from its rest state.
  engine::Animator* animator = fadeStateMachine.Get();
  // An unnamed default falls back to the first state, and front() needs the list to be non-empty.
  if (animator && !animator->states.empty())
    animator->Play(animator->defaultState.empty() ? animator->states.front().name : animator->defaultState);
}

void CircleController::Awake() {
  if (auto* image = GetComponent<engine::SpriteRenderer>()) circleImage = image->Self<engine::SpriteRenderer>();
  if (auto* animator = GetComponent<engine::Animator>()) fadeStateMachine = animator->Self<engine::Animator>();
}

bool CircleController::CallMethod(std::string_view method) {
  if (method != "Recycle") return false;
  Recycle();
  return true;
}

}  // namespace orbit
