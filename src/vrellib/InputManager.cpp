/*
 * Turns pointer and tilt input into events. Update works per frame from the held pointer, while
 * FixedUpdate is driven by a ticker registered with the engine between OnEnable and OnDisable. The
 * ticking_ flag records that registration, so adding and removing stay paired.
 */
#include "vrellib/InputManager.h"

#include "engine/core/Engine.h"
#include "engine/services/HostPlatform.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Tilt.h"
#include "engine/ui/EventSystem.h"

namespace vrel {

// The ticker and its flag are left out on purpose: a copy starts unregistered, and its ticker does
// not point at the original.
InputManager::InputManager(const InputManager& o)
    : Singleton<InputManager>(o),
      on_left_event(o.on_left_event),
      on_right_event(o.on_right_event),
      on_touch_down_event(o.on_touch_down_event),
      on_touch_up_event(o.on_touch_up_event),
      on_mirco_event(o.on_mirco_event),
      on_accelerate_event(o.on_accelerate_event),
      accelerate_sample_index(o.accelerate_sample_index),
      is_get_micro(o.is_get_micro),
      is_accelerate(o.is_accelerate),
      device(o.device),
      micRecord(o.micRecord) {}

InputManager::~InputManager() {
  // The engine holds a pointer to a member of this object, so it must be removed before the member
  // goes.
  if (ticking_ && gameObject()) gameObject()->engine().RemoveSystem(&ticker_);
}

void InputManager::OnLeft() {
  if (!on_left_event.Empty()) on_left_event.Raise();
}
void InputManager::OnRight() {
  if (!on_right_event.Empty()) on_right_event.Raise();
}
void InputManager::OnTouchDown() {
  if (!on_touch_down_event.Empty()) on_touch_down_event.Raise();
}
void InputManager::OnTouchUp() {
  if (!on_touch_up_event.Empty()) on_touch_up_event.Raise();
}

bool InputManager::TouchDown() {
  if (!engine::Input::GetMouseButtonDown(0)) return false;
  engine::EventSystem& ui = engine::EventSystem::Current();
  // On phones the UI check needs the finger's id; elsewhere the call without an id covers the
  // mouse.
  if (engine::HostPlatform::IsAndroid() || engine::HostPlatform::IsIOS())
    return !ui.IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
  return !ui.IsPointerOverGameObject();
}

void InputManager::Update() {
  if (!engine::Input::GetMouseButton(0)) return;
  const float half = static_cast<float>(engine::Screen::width()) * 0.5f;
  // The middle belongs to the right half: at a width of 1920, x = 960 raises the right event.
  if (engine::Input::mousePosition().x >= half) on_right_event.Raise();
  else on_left_event.Raise();
  on_touch_down_event.Raise();
}

void InputManager::FixedUpdate() {
  if (!is_accelerate) return;
  accelerate_sample_index += 1;
  // The count runs from 1 to 10 without an event; the step that makes it 11 resets it and raises
  // one. Clearing is_accelerate keeps the count, so sampling resumes where it stopped.
  if (accelerate_sample_index <= MAX_ACCELETE_SAMPLE_NUM) return;
  accelerate_sample_index = 0;
  on_accelerate_event.Raise(engine::Tilt::acceleration());
}

void InputManager::OnEnable() {
  if (ticking_) return;
  // Set before registering, because FixedStep uses the owner without a check.
  ticker_.owner = this;
  gameObject()->engine().AddSystem(&ticker_);
  ticking_ = true;
}

void InputManager::OnDisable() {
  if (!ticking_) return;
  gameObject()->engine().RemoveSystem(&ticker_);
  ticking_ = false;
}

}  // namespace vrel
