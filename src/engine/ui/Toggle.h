#pragma once
// An on/off switch: a click flips it. Its graphic (the child "Checkmark" when none is set)
// shows while it is on; onValueChanged runs on every change made by a click or SetIsOn.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle)
 public:
  static constexpr const char* kCheckmarkName = "Checkmark";

  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnClick() override { SetIsOn(!isOn_); }
  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void ShowGraphic();

  bool isOn_ = true;
};

}  // namespace engine
