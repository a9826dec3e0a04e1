/*
 * Keeps a scene object's effective active state and component list, and reports changes in them to
 * the engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

bool GameObject::activeInHierarchy() const {
  // Climbs the parents at most once per hierarchy version; one inactive or template ancestor makes
  // the whole branch below it inactive.
  const uint64_t version = engine_->hierarchyVersion();
  if (activeVersion_ == version) return activeInHierarchy_;
  bool active = true;
  for (const GameObject* g = this; g; g = g->transform_.parent_) {
    if (!g->activeSelf_ || g->isTemplate_) {
      active = false;
      break;
    }
  }
  activeInHierarchy_ = active;
  activeVersion_ = version;
  return active;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  // Must come between the two queries: without a new version the second would return the cached
  // value and ActiveChanged would not be called. Under an inactive parent both are false, so the
  // engine gets no call.
  engine_->HierarchyChanged();
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) engine_->ActiveChanged(this, nowActive);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->gameObject_ = this;
  components_.push_back(c);
  engine_->ComponentAttached(c.get());
}

bool GameObject::IsGone(const Component* c) { return c->destroyed_; }

bool GameObject::SendMessage(std::string_view method) {
  bool handled = false;
  // Index loop: a method may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    // Stays false when the method throws, since SafeCall catches it; later components are still
    // called.
    bool ok = false;
    engine_->SafeCall(c, method.data(), [&] { ok = c->CallMethod(method); });
    handled |= ok;
  }
  return handled;
}

}  // namespace engine
