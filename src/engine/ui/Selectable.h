#pragma once
// Base of the widgets the pointer works (Button, Toggle). The event system presses and
// clicks them; while pressed with the pointer still over it, the target graphic shows the
// pressed tint, and the disabled tint while not interactable (its own flag or a canvas
// group above). Tints apply at once, in the late frame step.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor = Color::Hex(0xC8C8C8);
  Color disabledColor = Color::Hex(0xC8C8C8, 0.5f);
  float colorMultiplier = 1;
};

class Selectable : public Component {
 public:
  Selectable() = default;
  Selectable(const Selectable& o)
      : Component(o), interactable(o.interactable), targetGraphic(o.targetGraphic), colors(o.colors) {}

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the graphic on this object when none is set
  ColorBlock colors;

  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  // The tint the target graphic is given now.
  Color CurrentTint() const;

  // Event system side: pressed and still over it; a completed click.
  void SetPressed(bool pressed) { pressed_ = pressed; }
  virtual void OnClick() {}

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void ApplyTint();

 private:
  bool pressed_ = false;
};

}  // namespace engine
