#pragma once
// A circle that catches the plane. Its radius is read off its image; after a landing
// it fades through its animation, except the start circle, which never fades.
#include "engine/core/Handle.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
class SpriteRenderer;
}

namespace orbit {

class CircleController : public engine::Component {
  ENGINE_COMPONENT(CircleController)
 public:
  static constexpr const char* kStartCircleName = "StartCircle";
  static constexpr const char* kFadeOutTrigger = "FadeOut";

  engine::Ref<engine::SpriteRenderer> circleImage;
  engine::Ref<engine::Animator> fadeStateMachine;

  // Half the width of the image's world bounds; 0 without an image.
  float Radius() const;
  // Rescales the circle so that its radius becomes r.
  void SetRadius(float r);

  void FadeOut();
  // Takes the circle out of play; a plane riding it crashes. The fade clip calls it by name.
  void Recycle();
  void Reset();

  void Awake() override;
  bool CallMethod(std::string_view method) override;
};

}  // namespace orbit
