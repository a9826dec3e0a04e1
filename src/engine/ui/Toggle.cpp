/*
 * Holds an on/off value and shows it as the alpha of one graphic. Awake looks the graphic up if
 * none is set, and each late update writes the alpha again, so a value set elsewhere does not
 * last.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

Graphic* FindCheckmark(const GameObject& obj) {
  for (GameObject* child : obj.transform().children()) {
    if (child->name() == Toggle::kCheckmarkName)
      if (auto* g = child->GetComponent<Graphic>()) return g;
    if (Graphic* g = FindCheckmark(*child)) return g;
  }
  return nullptr;
}

}  // namespace

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // State and graphic change before the listeners run, so a listener that sets the same value
  // again returns early instead of looping.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetWidgetAlpha(isOn_ ? 1.f : 0.f);
}

void Toggle::Awake() {
  Selectable::Awake();
  if (!graphic)
    if (Graphic* g = FindCheckmark(*gameObject())) graphic = g->Self<Graphic>();
  ShowGraphic();
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  ShowGraphic();
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic);
}

}  // namespace engine
