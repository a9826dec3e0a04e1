/*
 * Carries a component's requests to the engine that owns its object: enabling, coroutines and
 * delayed calls. The component holds just its own flags, while the routine and invoke lists live
 * in the engine. Before it is attached, most of these requests do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

// Unlike name(), this needs the component to be attached already.
Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already changed here, as the engine reads it to choose between OnEnable and
  // OnDisable.
  if (gameObject_) gameObject_->engine().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) { return StartCoroutine("", std::move(routine)); }

RoutineHandle Component::StartCoroutine(std::string_view name, Routine routine) {
  // The component's own enabled flag is not asked, so a disabled component on an active object may
  // start routines.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    // Starting a routine on an inactive object is refused, as the object could never run it.
    Log(std::string("routine refused, object inactive: ") + this->name());
    return {};
  }
  return gameObject_->engine().routines().Start(this, life_, name, std::move(routine));
}

void Component::StopCoroutine(std::string_view name) {
  if (gameObject_) gameObject_->engine().routines().StopByName(this, name);
}
void Component::StopCoroutine(RoutineHandle h) {
  if (gameObject_) gameObject_->engine().routines().Stop(h);
}
void Component::StopAllCoroutines() {
  if (gameObject_) gameObject_->engine().routines().StopAll(this);
}

void Component::Invoke(std::string_view method, float delay) {
  // A repeat of zero or less means a single call; -1 marks that here.
  if (gameObject_) gameObject_->engine().Invoke(this, method, delay, -1);
}
void Component::InvokeRepeating(std::string_view method, float delay, float repeat) {
  if (gameObject_) gameObject_->engine().Invoke(this, method, delay, repeat);
}
void Component::CancelInvoke(std::string_view method) {
  if (gameObject_) gameObject_->engine().CancelInvoke(this, method);
}
void Component::CancelInvoke() {
  if (gameObject_) gameObject_->engine().CancelAllInvokes(this);
}
bool Component::IsInvoking(std::string_view method) const {
  return gameObject_ && gameObject_->engine().IsInvoking(this, method);
}

}  // namespace engine
