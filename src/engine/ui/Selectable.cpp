/*
 * Picks a widget's tint from its state and writes it to the target graphic in Awake and again in
 * each LateUpdate, so changes to flags or colours need no notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && gameObject() && CanvasGroup::AllowsInteraction(*gameObject());
}

Color Selectable::CurrentTint() const {
  // Not being interactable outranks being pressed. Channels are capped after multiplying: 0.8 with
  // multiplier 2 becomes 1.
  Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
  float k = colors.colorMultiplier;
  return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), std::min(1.f, c.a * k)};
}

void Selectable::ApplyTint() {
  if (Graphic* g = targetGraphic.Get()) g->SetWidgetTint(CurrentTint());
}

void Selectable::Awake() {
  if (!targetGraphic)
    if (auto* g = GetComponent<Graphic>()) targetGraphic = g->Self<Graphic>();
  ApplyTint();
}

void Selectable::OnDisable() {
  pressed_ = false;
  // White multiplies to no change, leaving the graphic its own colour.
  if (Graphic* g = targetGraphic.Get()) g->SetWidgetTint(Color::White());
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

}  // namespace engine
